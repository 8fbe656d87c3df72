/*
 * Turns a chat index into text and back, and gives the file stamps and clock readings the listing
 * compares against it. write_chat_index writes a header line, a "listed" line, one tab-separated
 * line per entry and a closing "end" line with the entry count. read_chat_index takes the lines
 * back in that order and hands each entry line to read_index_entry, which pulls the fields in
 * sequence through IndexFields. Text fields pass through append_index_text when written and
 * through index_text when read, so no field holds a raw tab or line break. Any bad line, field or
 * count makes the whole read give none, never a partial index.
 */
#include "store/chat_index.h"

#include <charconv>
#include <sys/stat.h>
#include <time.h>

namespace kelvo {
namespace {

constexpr std::string_view kIndexHeader = "kelvo chat index 1";
// A whole field of backslash and dash can never come from append_index_text, because a real
// backslash is always written doubled, so this marker cannot be mistaken for a text.
constexpr std::string_view kNone = "\\-";

// Each character is escaped on its own, so a text of a, tab, b is written as the four characters
// a, backslash, t, b, and the line keeps its tab splitting.
void append_index_text(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

void append_index_optional(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        append_index_text(out, *text);
    } else {
        out += kNone;
    }
}

template <class Number>
void append_index_number(std::string& out, Number number) {
    // Twenty-four bytes hold any 64-bit value: at most 20 digits, or 19 digits and a minus sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

void append_index_stamp(std::string& out, const FileStamp& stamp) {
    // The size is cast so that the three signed-or-cast values share one loop. The order is size,
    // modified, changed, then inode, which is the order read_index_stamp reads them back.
    for (const std::int64_t number : {static_cast<std::int64_t>(stamp.size), stamp.modified_ns, stamp.changed_ns}) {
        out += '\t';
        append_index_number(out, number);
    }
    out += '\t';
    append_index_number(out, stamp.inode);
}

// Splits a line at its tabs, without copying.
class IndexFields {
public:
    explicit IndexFields(std::string_view line) : rest_(line) {}

    // An empty line yields one empty field. A line ending in a tab yields a last empty field.
    // After the field with no tab, every later call gives none.
    std::optional<std::string_view> next() {
        if (done_) return std::nullopt;
        const std::size_t tab = rest_.find('\t');
        std::string_view field = rest_.substr(0, tab);
        if (tab == std::string_view::npos) {
            done_ = true;
        } else {
            rest_.remove_prefix(tab + 1);
        }
        return field;
    }
    // This is true only once the last field has been taken, which lets the entry reader reject
    // lines that carry extra fields.
    bool at_end() const { return done_; }

private:
    std::string_view rest_;
    bool done_ = false;
};

std::optional<std::string> index_text(std::string_view field) {
    // A field with no backslash needs no decoding and is copied as it stands.
    if (field.find('\\') == std::string_view::npos) return std::string(field);
    std::string text;
    text.reserve(field.size());
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] != '\\') {
            text += field[k];
            continue;
        }
        // A trailing lone backslash or an unknown escape rejects the field. So the missing marker
        // itself decodes to none here, which is why read_index_optional checks for it first.
        if (++k == field.size()) return std::nullopt;
        switch (field[k]) {
            case '\\': text += '\\'; break;
            case 't': text += '\t'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            default: return std::nullopt;
        }
    }
    return text;
}

template <class Number>
bool index_number(std::optional<std::string_view> field, Number& number) {
    // The whole field must be consumed. "12a", a value out of range for Number, or a minus sign on
    // an unsigned type all fail.
    if (!field || field->empty()) return false;
    const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), number);
    return error == std::errc() && end == field->data() + field->size();
}

bool read_index_stamp(IndexFields& fields, FileStamp& stamp) {
    return index_number(fields.next(), stamp.size) && index_number(fields.next(), stamp.modified_ns) &&
           index_number(fields.next(), stamp.changed_ns) && index_number(fields.next(), stamp.inode);
}

bool read_index_text(IndexFields& fields, std::string& text) {
    const std::optional<std::string_view> field = fields.next();
    if (!field) return false;
    std::optional<std::string> read = index_text(*field);
    if (!read) return false;
    text = std::move(*read);
    return true;
}

bool read_index_optional(IndexFields& fields, std::optional<std::string>& text) {
    const std::optional<std::string_view> field = fields.next();
    if (!field) return false;
    // The marker is checked before decoding, because index_text would reject it.
    if (*field == kNone) {
        text.reset();
        return true;
    }
    text = index_text(*field);
    return text.has_value();
}

// The kind, name and stamp come first on both kinds of line. A "u" line then holds only the
// reason. A "c" line holds the summary fields in the order write_chat_index writes them.
std::optional<IndexedChat> read_index_entry(std::string_view line) {
    IndexFields fields(line);
    const std::optional<std::string_view> kind = fields.next();
    IndexedChat entry;
    if (!kind || !read_index_text(fields, entry.file_name) || entry.file_name.empty() ||
        !read_index_stamp(fields, entry.stamp)) {
        return std::nullopt;
    }
    if (*kind == "u") {
        if (!read_index_text(fields, entry.unreadable_reason) || !fields.at_end()) return std::nullopt;
        return entry;
    }
    if (*kind != "c") return std::nullopt;
    ChatSummary summary;
    if (!read_index_text(fields, summary.created) || !read_index_text(fields, summary.updated) ||
        !index_number(fields.next(), summary.messages) || !read_index_optional(fields, summary.server) ||
        !read_index_optional(fields, summary.model) || !read_index_text(fields, summary.title) || !fields.at_end()) {
        return std::nullopt;
    }
    constexpr std::string_view kExtension = ".json";
    // The id is not stored but rebuilt from the name, so "abc.json" gives id "abc". A name without
    // the extension would leave no id, so it rejects the line.
    if (!entry.file_name.ends_with(kExtension)) return std::nullopt;
    summary.id = entry.file_name.substr(0, entry.file_name.size() - kExtension.size());
    entry.summary = std::move(summary);
    return entry;
}

}  // namespace

// For example, with listed_ns at 10,000,000,000 and a change time of 9,500,000,000, the file
// changed within a second of the listing began. The entry is then not trusted even though its
// stamp is the same.
bool still_true(const IndexedChat& entry, const FileStamp& stamp, std::int64_t listed_ns) {
    // A tick of the file clock is a few milliseconds; a second leaves room for clocks that differ.
    constexpr std::int64_t kMargin = 1000000000;
    return entry.stamp == stamp && stamp.changed_ns < listed_ns - kMargin && stamp.modified_ns < listed_ns - kMargin;
}

std::int64_t file_clock_now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Seconds are scaled to nanoseconds and the nanosecond part is added, the same form stamp_of
    // uses for file times.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::optional<FileStamp> stamp_of(const std::string& path, bool regular_only) {
    struct stat info;
    // With regular_only set, anything but a regular file, such as a folder, gives none.
    if (::stat(path.c_str(), &info) != 0 || (regular_only && !S_ISREG(info.st_mode))) return std::nullopt;
    constexpr std::int64_t kBillion = 1000000000;
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * kBillion + info.st_mtim.tv_nsec;
    stamp.changed_ns = static_cast<std::int64_t>(info.st_ctim.tv_sec) * kBillion + info.st_ctim.tv_nsec;
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

std::string write_chat_index(const ChatIndex& index) {
    const std::vector<IndexedChat>& entries = index.entries;
    std::string out;
    // This is only a guess at the size to save regrowing: 64 bytes for the header lines and 160
    // per entry. The string grows past it when needed.
    out.reserve(64 + entries.size() * 160);
    out += kIndexHeader;
    out += "\nlisted\t";
    append_index_number(out, index.listed_ns);
    out += '\n';
    for (const IndexedChat& entry : entries) {
        // Entries with a summary are written as "c", the rest as "u" with their reason. The
        // summary's id is left out, since reading rebuilds it from the file name.
        out += entry.summary ? "c\t" : "u\t";
        append_index_text(out, entry.file_name);
        append_index_stamp(out, entry.stamp);
        const auto text_field = [&out](std::string_view text) {
            out += '\t';
            append_index_text(out, text);
        };
        const auto optional_field = [&out](const std::optional<std::string>& text) {
            out += '\t';
            append_index_optional(out, text);
        };
        if (!entry.summary) {
            text_field(entry.unreadable_reason);
        } else {
            const ChatSummary& summary = *entry.summary;
            text_field(summary.created);
            text_field(summary.updated);
            out += '\t';
            append_index_number(out, summary.messages);
            optional_field(summary.server);
            optional_field(summary.model);
            text_field(summary.title);
        }
        out += '\n';
    }
    // The count lets the reader catch an index cut off exactly at a line boundary, which the line
    // check alone would miss.
    out += "end\t";
    append_index_number(out, entries.size());
    out += '\n';
    return out;
}

std::optional<ChatIndex> read_chat_index(std::string_view text) {
    // A last line without its line feed counts as missing, so text cut off mid-line never parses.
    const auto take_line = [&text]() -> std::optional<std::string_view> {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends, the last one too
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        return line;
    };
    if (take_line() != kIndexHeader) return std::nullopt;
    ChatIndex index;
    const std::optional<std::string_view> listed = take_line();
    // substr(7) skips the seven characters of "listed" and its tab.
    if (!listed || !listed->starts_with("listed\t") || !index_number(std::optional(listed->substr(7)), index.listed_ns)) {
        return std::nullopt;
    }
    std::vector<IndexedChat>& entries = index.entries;
    for (;;) {
        const std::optional<std::string_view> line = take_line();
        if (!line) return std::nullopt;
        if (line->starts_with("end\t")) {
            std::size_t count = 0;
            // The count must equal the number of entries read, and nothing may follow the end
            // line.
            if (!index_number(std::optional(line->substr(4)), count) || count != entries.size() || !text.empty()) {
                return std::nullopt;
            }
            return index;
        }
        std::optional<IndexedChat> entry = read_index_entry(*line);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
}

}  // namespace kelvo
