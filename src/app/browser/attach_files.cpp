#include "app/browser/attach_files.h"

#include <optional>

#include "app/navigation.h"
#include "exchange/text_file.h"
#include "text/digit_groups.h"

namespace kelvo {

void attach_files(App& app, const std::vector<std::string>& paths) {
    std::vector<Attachment>& attached = app.current().attachments;
    std::optional<std::string> problem;
    std::size_t added = 0;
    std::string last_name;
    std::size_t last_lines = 0;
    for (const std::string& path : paths) {
        if (attached.size() >= kMaxAttachments) {
            problem = "At most " + std::to_string(kMaxAttachments) + " files go with one message.";
            break;
        }
        Result<TextFile> file = read_text_file(path, kAttachmentLimit);
        if (!file) {
            problem = file.error();
            continue;
        }
        std::size_t total = file->text.size();
        for (const Attachment& attachment : attached) total += attachment.text.size();
        if (total > kAttachedTextLimit) {
            problem = file->name + " would make the attached text longer than " + group_digits(kAttachedTextLimit) +
                      " bytes. Send what is attached first.";
            break;
        }
        last_lines = count_lines(file->text);
        last_name = file->name;
        attached.push_back(Attachment{std::move(file->name), std::move(file->text)});
        ++added;
    }
    if (added == 0) {
        if (problem) set_status(app, std::move(*problem), StatusKind::Problem);
        return;
    }
    go_to_open_chat(app, app.open.index);
    app.pages.chat.editing = true;
    if (problem) {
        const std::string count = added == 1 ? "1 file" : std::to_string(added) + " files";
        set_status(app, "Attached " + count + ", but: " + *problem, StatusKind::Problem);
    } else if (added == 1) {
        set_status(app,
                   "Attached " + last_name + " (" + std::to_string(last_lines) + " lines). It goes with your next message.",
                   StatusKind::Done);
    } else {
        set_status(app, "Attached " + std::to_string(added) + " files. They go with your next message.", StatusKind::Done);
    }
}

}  // namespace kelvo
