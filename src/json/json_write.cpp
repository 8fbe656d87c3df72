// The two writers. Both spell numbers and strings the same way; they differ only in layout.
#include "json/json.h"
#include "json/json_detail.h"
#include "json/json_string_scan.h"
#include "text/utf8.h"

namespace kelvo {

namespace {

using namespace json_detail;

constexpr char kHexDigits[] = "0123456789abcdef";

// Quotes and escapes a string. Bytes that are not UTF-8 (a String is meant to hold UTF-8, but a
// caller may have put anything there) are written as U+FFFD, so the output always reads back.
void append_string(std::string& out, std::string_view text) {
    out += '"';
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    // Plain bytes are only skipped over. The stretch from run to i is appended in one block just
    // before an escape or replacement, and once more after the loop.
    while (i < n) {
        // Skip ordinary printable ASCII sixteen, then eight bytes at a time.
        i += plain_string_run<PlainStringStops::AlsoNonAsciiOrControl>(p + i, n - i);
        // After the vector pass stops, an eight-byte word pass flags control bytes, quote,
        // backslash and bytes with the high bit set. On a flagged word, i moves by first_flagged's
        // count and the byte checks below take over.
        while (n - i >= 8) {
            const std::uint64_t v = load8(p + i);
            const std::uint64_t special = bytes_below(v, 0x20) | bytes_equal(v, '"') |
                                          bytes_equal(v, '\\') | (v & kHighs);
            if (special != 0) {
                i += first_flagged(special);
                break;
            }
            i += 8;
        }
        // Reaching the end here leaves the tail from run to n for the final append.
        if (i == n) break;
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80) {
            const auto* at = reinterpret_cast<const unsigned char*>(p + i);
            const auto* end = reinterpret_cast<const unsigned char*>(p + n);
            // A well-formed multibyte sequence is plain: it stays in the pending run and i jumps
            // past it.
            if (const std::size_t length = utf8_sequence_length(at, static_cast<std::size_t>(end - at))) {
                i += length;
                continue;
            }
            // Otherwise utf8_step decides. It gives a length even for rejected bytes, so they are
            // skipped as one unit and replaced by a single U+FFFD (EF BF BD).
            const Utf8Step step = utf8_step(at, end);
            if (!step.valid) {
                out.append(p + run, i - run);
                out += "\xEF\xBF\xBD";
                // Moving run past the bad bytes keeps them out of the next copy.
                run = i + step.length;
            }
            i += step.length;
            continue;
        }
        // This is plain ASCII met by the byte path, for example in a tail shorter than eight
        // bytes.
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(p + run, i - run);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                const char escape[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
                out.append(escape, 6);
            }
        }
        ++i;
        // The escaped byte is already written, so the next run starts after it.
        run = i;
    }
    out.append(p + run, n - run);
    out += '"';
}

// Arrays and objects write nothing here; both writers handle containers before falling through to
// this.
void append_scalar(std::string& out, const JsonValue& value) {
    switch (value.kind()) {
        case JsonValue::Kind::Null: out += "null"; break;
        case JsonValue::Kind::Bool: out += value.as_bool() ? "true" : "false"; break;
        case JsonValue::Kind::Number: append_number(out, value.as_number()); break;
        case JsonValue::Kind::String: append_string(out, value.as_string()); break;
        case JsonValue::Kind::Array:
        case JsonValue::Kind::Object: break;
    }
}

// No whitespace at all, as in {"a":[1,2]}. Members keep their stored order, and keys get the same
// escaping as string values.
void append_compact(std::string& out, const JsonValue& value) {
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const JsonValue& item : value.as_array()) {
            if (!first) out += ',';
            first = false;
            append_compact(out, item);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const JsonMember& member : value.as_object()) {
            if (!first) out += ',';
            first = false;
            append_string(out, member.key);
            out += ':';
            append_compact(out, member.value);
        }
        out += '}';
    } else {
        append_scalar(out, value);
    }
}

// Nested lines get 2 * (depth + 1) spaces and the closing bracket gets 2 * depth. The opening
// bracket is not indented, since the caller already wrote the indent or the "key": prefix. [1] at
// depth 0 gives "[\n  1\n]", and empty containers stay on one line.
void append_pretty(std::string& out, const JsonValue& value, std::size_t depth) {
    if (value.is_array()) {
        const JsonArray& items = value.as_array();
        if (items.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t k = 0; k < items.size(); ++k) {
            out.append(2 * (depth + 1), ' ');
            append_pretty(out, items[k], depth + 1);
            if (k + 1 < items.size()) out += ',';
            out += '\n';
        }
        out.append(2 * depth, ' ');
        out += ']';
    } else if (value.is_object()) {
        const JsonObject& members = value.as_object();
        if (members.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (std::size_t k = 0; k < members.size(); ++k) {
            out.append(2 * (depth + 1), ' ');
            append_string(out, members[k].key);
            out += ": ";
            append_pretty(out, members[k].value, depth + 1);
            if (k + 1 < members.size()) out += ',';
            out += '\n';
        }
        out.append(2 * depth, ' ');
        out += '}';
    } else {
        append_scalar(out, value);
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) { append_string(out, text); }

// Places a pretty value inside text already indented to depth. Its first line gets no indent, but
// later lines and the closing bracket line up with that depth.
void append_pretty_at(std::string& out, const JsonValue& value, std::size_t depth) {
    append_pretty(out, value, depth);
}

std::string to_compact(const JsonValue& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

std::string to_pretty(const JsonValue& value) {
    std::string out;
    append_pretty(out, value, 0);
    return out;
}

}  // namespace kelvo
