/*
 * Builds the Checks page's file items by running stat on the data file, the chats folder, the
 * settings backup and the crash log, then adds the server url findings and a curl item. Each
 * check_ helper appends zero or one CheckItem to the shared vector, so the order of calls in
 * file_check_items is the order the items appear in. A path that stat cannot read counts as
 * absent: the data file reports that it is not made yet, and the other checks add nothing. Every
 * path is passed through printable_path before it goes into an item's text.
 */
#include "app/pages/checks/file_checks.h"

#include <sys/stat.h>

#include <optional>

#include "app/pages/checks/server_url_checks.h"
#include "store/program_search.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Keeps only the rwx bits for user, group and other, dropping the file type and the setuid, setgid
// and sticky bits.
constexpr unsigned kPermissionBits = 0777;
// The group and other bits. A file is private only when all six are clear: 0600 & 0077 is 0, but
// 0640 & 0077 is 040.
constexpr unsigned kGroupAndOther = 0077;

// Any stat failure becomes nullopt, whatever errno says, so callers treat a missing file and one
// they may not look at the same way.
std::optional<struct stat> status_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

bool is_private(const struct stat& info) { return (info.st_mode & kGroupAndOther) == 0; }

std::string mode_of(const struct stat& info) { return mode_text(static_cast<unsigned>(info.st_mode)); }

// Always adds exactly one item: Info when the file is missing, Warn when group or other have any
// bit, Good otherwise; none of them links to a page.
void check_data_file(const std::string& path, std::vector<CheckItem>& items) {
    const std::string shown = printable_path(path);
    const std::optional<struct stat> info = status_of(path);
    if (!info) {
        items.push_back({"No data file yet", shown + " is made the first time you change a server or a setting.",
                         CheckKind::Info, std::nullopt});
    } else if (!is_private(*info)) {
        items.push_back({"Your data file can be read by other people",
                         shown + " has mode " + mode_of(*info) + " and holds API keys. Run: chmod 600 " + shown,
                         CheckKind::Warn, std::nullopt});
    } else {
        items.push_back({"Data file is private", shown + " (mode " + mode_of(*info) + ")", CheckKind::Good,
                         std::nullopt});
    }
}

// Only a path that exists and is a directory is reported; unlike the data file, a missing folder
// adds no item.
void check_sessions_folder(const std::string& path, std::vector<CheckItem>& items) {
    const std::optional<struct stat> info = status_of(path);
    if (!info || !S_ISDIR(info->st_mode)) return;
    const std::string shown = printable_path(path);
    if (!is_private(*info)) {
        items.push_back({"Your chats folder can be read by other people",
                         shown + " has mode " + mode_of(*info) + ". Run: chmod 700 " + shown, CheckKind::Warn,
                         std::nullopt});
    } else {
        items.push_back({"Chats folder is private", shown, CheckKind::Good, std::nullopt});
    }
}

// Adds an item only for a regular file that is not private; a missing or private backup adds
// nothing, so there is never a Good item for it.
void check_backup(const std::string& path, std::vector<CheckItem>& items) {
    const std::optional<struct stat> info = status_of(path);
    if (!info || !S_ISREG(info->st_mode) || is_private(*info)) return;
    const std::string shown = printable_path(path);
    items.push_back({"The backup of your settings can be read by other people",
                     shown + " has mode " + mode_of(*info) + ". Run: chmod 600 " + shown, CheckKind::Warn,
                     std::nullopt});
}

// Any regular file at this path counts, whatever its mode or size.
void check_crash_log(const std::string& path, std::vector<CheckItem>& items) {
    const std::optional<struct stat> info = status_of(path);
    if (!info || !S_ISREG(info->st_mode)) return;
    items.push_back({"An earlier run left a crash report",
                     printable_path(path) + " - please send it with a description of what you were doing.",
                     CheckKind::Warn, std::nullopt});
}

}  // namespace

// Walks the path one code point at a time, with decode_utf8 advancing pos. C0 controls (below 32),
// DEL (127) and C1 controls (128 to 159) each become one '?', and every other code point is
// written back as UTF-8. Example: "a\tb" is shown as "a?b".
std::string printable_path(std::string_view path) {
    std::string shown;
    std::size_t pos = 0;
    while (pos < path.size()) {
        const char32_t cp = decode_utf8(path, pos);
        const bool control = cp < 32 || (cp >= 127 && cp <= 159);
        if (control) {
            shown += '?';
        } else {
            append_utf8(shown, cp);
        }
    }
    return shown;
}

// Masks to the nine permission bits, then writes one octal digit per triple from user to other.
// Example: st_mode 0100644 masks to 0644; shifts 6, 3 and 0 give the digits 6, 4 and 4, so the
// result is "644".
std::string mode_text(unsigned mode) {
    mode &= kPermissionBits;
    std::string text;
    for (int shift = 6; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
    return text;
}

// Runs the file checks in a fixed order, then moves the server findings in, in server order. The
// curl item is added only when some server uses https and program_exists does not find curl in
// env; it is marked Bad, unlike the Warn items before it, and links to the Servers page.
std::vector<CheckItem> file_check_items(const StorePaths& paths, const std::vector<Server>& servers,
                                        const Environment& env) {
    std::vector<CheckItem> items;
    check_data_file(paths.data_file, items);
    check_sessions_folder(paths.sessions_folder, items);
    // The backup is looked for next to the data file, with ".bak" appended to the data file's full
    // name.
    check_backup(paths.data_file + ".bak", items);
    check_crash_log(paths.crash_log, items);
    ServerUrlFindings urls = check_server_urls(servers);
    for (CheckItem& item : urls.items) items.push_back(std::move(item));
    if (urls.has_https && !program_exists("curl", env)) {
        items.push_back({"https servers need the curl program",
                         "Kelvo reaches https servers with curl, which is not installed. http servers on this "
                         "computer still work.",
                         CheckKind::Bad, Page::Servers});
    }
    return items;
}

// Has no page to open, so selecting it leads nowhere.
CheckItem sample_data_item() {
    return {"Sample data", "Nothing here is read from or written to your files.", CheckKind::Info, std::nullopt};
}

}  // namespace kelvo
