/*
 * Reads each chosen path and appends it to the current chat's attachment list, as a picture when
 * its first bytes say so, else as text. Pictures and texts are counted against separate limits. A
 * picture past its count, or any file that cannot be read, is skipped, while a text past the count
 * or the total byte limit stops the loop. Only the last problem is kept, and the status afterwards
 * reports either that problem alone or how many files went in.
 */
#include "app/browser/attach_files.h"

#include <memory>
#include <optional>

#include "app/navigation.h"
#include "exchange/picture_file.h"
#include "exchange/text_file.h"
#include "text/digit_groups.h"

namespace kelvo {

void attach_files(App& app, const std::vector<std::string>& paths) {
    std::vector<Attachment>& attached = app.current().attachments;
    std::optional<std::string> problem;
    std::size_t added = 0;
    std::string last_name;
    std::string last_detail;  // "12 lines", or the picture's size in pixels
    for (const std::string& path : paths) {
        // Pictures are known by their first bytes and have limits of their own.
        if (is_picture_file(path)) {
            // A picture past its count sets the problem but does not stop the loop, so text files
            // later in the list are still tried.
            if (attached_pictures(attached) >= kMaxPictures) {
                problem = "At most " + std::to_string(kMaxPictures) + " pictures go with one message.";
                continue;
            }
            Result<PictureFile> picture = read_picture_file(path);
            if (!picture) {
                problem = picture.error();
                continue;
            }
            last_name = picture->picture.name;
            // The detail reads like 640×480, with the multiplication sign joining width and
            // height.
            last_detail = std::to_string(picture->picture.width) + "\u00D7" + std::to_string(picture->picture.height);
            // The bytes are moved into a shared constant string, so copies of this Attachment
            // point at the same picture bytes.
            attached.push_back(Attachment{
                .name = picture->picture.name,
                .text = {},
                .picture = AttachedPicture{picture->picture,
                                           std::make_shared<const std::string>(std::move(picture->bytes))},
            });
            ++added;
            continue;
        }
        // Only text attachments count here. Reaching the count stops the whole loop, so files
        // after it are not tried at all.
        if (attached_texts(attached) >= kMaxAttachments) {
            problem = "At most " + std::to_string(kMaxAttachments) + " files go with one message.";
            break;
        }
        // The reader is given the per-file limit. When it returns an error, that error becomes the
        // problem and only this file is skipped.
        Result<TextFile> file = read_text_file(path, kAttachmentLimit);
        if (!file) {
            problem = file.error();
            continue;
        }
        // The total is the new text plus every attachment's text already in the list, including
        // those added earlier in this loop. For example, 550000 bytes attached plus a 60000-byte
        // file gives 610000, which is over 600000, so the file is refused and the loop ends.
        std::size_t total = file->text.size();
        for (const Attachment& attachment : attached) total += attachment.text.size();
        if (total > kAttachedTextLimit) {
            problem = file->name + " would make the attached text longer than " + group_digits(kAttachedTextLimit) +
                      " bytes. Send what is attached first.";
            break;
        }
        last_detail = std::to_string(count_lines(file->text)) + " lines";
        last_name = file->name;
        attached.push_back(Attachment{.name = std::move(file->name), .text = std::move(file->text), .picture = {}});
        ++added;
    }
    // With nothing added, the page and the editing state stay as they were, and the status shows
    // the last problem, if there was one.
    if (added == 0) {
        if (problem) set_status(app, std::move(*problem), StatusKind::Problem);
        return;
    }
    // Shows the open chat and gives the message box the keys, so the message the files go with can
    // be typed next.
    go_to_open_chat(app, app.open.index);
    app.pages.chat.editing = true;
    // For a partial success, the count is reported with the last problem appended, as a Problem
    // status.
    if (problem) {
        const std::string count = added == 1 ? "1 file" : std::to_string(added) + " files";
        set_status(app, "Attached " + count + ", but: " + *problem, StatusKind::Problem);
    } else if (added == 1) {
        set_status(app, "Attached " + last_name + " (" + last_detail + "). It goes with your next message.",
                   StatusKind::Done);
    } else {
        set_status(app, "Attached " + std::to_string(added) + " files. They go with your next message.", StatusKind::Done);
    }
}

}  // namespace kelvo
