/*
 * Reads and cleans text files the user chose. read_text_file checks with stat that the file
 * exists, is an ordinary file and is within the limit. It then reads at most limit + 1 bytes with
 * read_up_to, so growth since stat shows, and hands the bytes to text_file_from_bytes. That
 * function rejects NUL bytes and invalid UTF-8 and runs clean_file_text, which drops a byte-order
 * mark, turns CR and CRLF into LF, removes escape sequences through past_escape_sequence and drops
 * other control characters.
 */
#include "exchange/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "exchange/user_paths.h"
#include "store/path_parts.h"
#include "text/digit_groups.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr char kEscapeByte = '\x1b';

// The position just past an escape sequence starting at `pos` (an escape), or `pos` + 1 when the
// escape starts no sequence that is removed whole.
std::size_t past_escape_sequence(std::string_view text, std::size_t pos) {
    // An escape as the last byte is dropped alone.
    if (pos + 1 >= text.size()) return pos + 1;
    const char kind = text[pos + 1];
    if (kind == ']') {
        // An operating-system command runs to a bell or to the escape of its terminator "ESC \".
        for (std::size_t i = pos + 2; i < text.size(); ++i) {
            if (text[i] == '\a') return i + 1;
            // "ESC \" ends the command and both bytes go; an escape followed by anything else also
            // ends it and is consumed.
            if (text[i] == kEscapeByte) return i + 1 < text.size() && text[i + 1] == '\\' ? i + 2 : i + 1;
        }
        // An unterminated command swallows the rest of the text.
        return text.size();
    }
    if (kind == '[') {
        for (std::size_t i = pos + 2; i < text.size(); ++i) {
            // A control sequence runs to its final byte in '@'..'~': "\x1b[31m" ends at 'm' and
            // all five bytes go, since digits and ';' lie below '@'.
            if (text[i] >= '@' && text[i] <= '~') return i + 1;
        }
        return text.size();
    }
    // For any other escape only the escape byte goes, and the next byte is read as ordinary text.
    return pos + 1;
}

// Reads the whole file, stopping after one byte more than the limit.
struct ReadOutcome {
    // At most limit + 1 bytes, as far as reading got.
    std::string bytes;
    // 0 when every read succeeded; otherwise the errno of the failed open or read.
    int error_number = 0;
};

ReadOutcome read_up_to(const std::string& path, std::uint64_t limit) {
    ReadOutcome outcome;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        outcome.error_number = errno;
        return outcome;
    }
    char buffer[65536];
    // want never passes limit + 1 - size, so with limit 10 the eleventh byte is asked for alone,
    // and getting it ends the loop with size 11 > 10.
    while (outcome.bytes.size() <= limit) {
        const std::size_t want = std::min<std::uint64_t>(sizeof buffer, limit + 1 - outcome.bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR) continue;
        // A read error keeps the bytes read so far, but the caller checks error_number first and
        // fails.
        if (got < 0) {
            outcome.error_number = errno;
            break;
        }
        if (got == 0) break;
        outcome.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return outcome;
}

std::string too_large(const std::string& shown, std::uint64_t size, std::uint64_t limit) {
    return shown + " is " + group_digits(size) + " bytes; the most that can be loaded is " + group_digits(limit) +
           ". Cut it down and try again.";
}

}  // namespace

std::string clean_file_text(std::string_view text) {
    // The UTF-8 byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        if (c == '\r') {
            out.push_back('\n');
            // CRLF becomes one line feed, and a lone CR becomes one too.
            pos += pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
        } else if (c == kEscapeByte) {
            pos = past_escape_sequence(text, pos);
        } else {
            const std::size_t start = pos;
            // decode_utf8 moves pos past the code point; the kept characters are copied as their
            // original bytes.
            const char32_t cp = decode_utf8(text, pos);
            if (!is_control_character(cp) || cp == '\t' || cp == '\n') out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

std::string file_display_name(std::string_view path) {
    const std::string last = file_name_of(path);
    // These give no name of their own, so the whole path is shown printably instead.
    if (last.empty() || last == "/" || last == "." || last == "..") return shown_path(path);
    // Made valid UTF-8 first because clean_file_text expects it; the tabs and line feeds that
    // cleaning keeps are then turned into spaces for a one-line name.
    std::string name = clean_file_text(to_valid_utf8(last));
    for (char& c : name) {
        if (c == '\n' || c == '\t') c = ' ';
    }
    return name;
}

std::size_t count_lines(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t lines = 1;
    // The last byte is never looked at, so "a\nb\n" and "a\nb" both count 2, and "\n" counts 1.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\n') ++lines;
    }
    return lines;
}

Result<TextFile> read_text_file(const std::string& path, std::uint64_t limit) {
    const std::string shown = shown_path(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return fail("Cannot open " + shown + ": " + file_error_text(errno) + ".");
    }
    if (S_ISDIR(info.st_mode)) return fail(shown + " is a folder, not a file.");
    if (!S_ISREG(info.st_mode)) return fail(shown + " is not an ordinary file.");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // A file too large by its stat size is refused before any byte is read.
    if (size > limit) return fail(too_large(shown, size, limit));
    ReadOutcome read = read_up_to(path, limit);
    if (read.error_number != 0) {
        return fail("Cannot read " + shown + ": " + file_error_text(read.error_number) + ".");
    }
    // The file may have grown since its size was looked at.
    if (read.bytes.size() > limit) return fail(too_large(shown, read.bytes.size(), limit));
    // The shown path names the file in failure messages; the display name goes into the TextFile.
    return text_file_from_bytes(shown, file_display_name(path), read.bytes);
}

Result<TextFile> text_file_from_bytes(std::string_view shown, std::string name, std::string_view bytes) {
    // The NUL check comes first, so binary data that happens to be valid UTF-8 still gets the
    // binary message.
    if (bytes.find('\0') != std::string_view::npos) {
        return fail(std::string(shown) + " looks like a binary file, not text.");
    }
    if (!is_valid_utf8(bytes)) {
        return fail(std::string(shown) + " is not UTF-8 text (it may be a binary file, or use another character set).");
    }
    return TextFile{std::move(name), clean_file_text(bytes)};
}

}  // namespace kelvo
