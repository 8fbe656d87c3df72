#include "backend/stream_line_reading.h"

#include <cstring>

#include "backend/reply_json.h"
#include "backend/surrogate_halves.h"
#include "json/json.h"

namespace kelvo {
namespace {

using json_scan::Scanner;
using json_scan::Span;
using json_scan::Verdict;

constexpr std::size_t kAbsent = std::string_view::npos;

// Finds the first member of each wanted name in the object at position (already known to be
// JSON) and notes where their values start. Keys written with escapes make the scanner give up.
template <std::size_t N>
void find_members(Scanner& scanner, std::size_t position, const std::string_view (&names)[N],
                  std::size_t (&found)[N]) {
    for (std::size_t& at : found) at = kAbsent;
    scanner.move_to(position);
    scanner.each_member(1, [&](std::string_view key, bool escaped, std::size_t value) {
        if (escaped) scanner.give_up();
        for (std::size_t k = 0; k < N; ++k) {
            if (found[k] == kAbsent && key == names[k]) found[k] = value;
        }
    });
}

// The string at position, when there is one there.
std::optional<Span> string_at(Scanner& scanner, std::size_t position) {
    if (position == kAbsent || scanner.at(position) != '"') return std::nullopt;
    scanner.move_to(position);
    Span span;
    if (!scanner.string(span)) return std::nullopt;
    return span;
}

// The content string of the object at position, when it is an object that has one.
std::optional<Span> content_at(Scanner& scanner, std::size_t position) {
    if (position == kAbsent || scanner.at(position) != '{') return std::nullopt;
    static constexpr std::string_view kNames[] = {"content"};
    std::size_t found[1];
    find_members(scanner, position, kNames, found);
    return string_at(scanner, found[0]);
}

// The text of a string value with its escapes undone, lone surrogate halves kept for joining.
// Escapes are rare in short pieces; the full reader undoes them, exactly as it always does.
bool string_text(std::string_view json_text, const Span& span, std::string& out) {
    if (!span.escaped) {
        out.assign(json_text.substr(span.start, span.end - span.start));
        return true;
    }
    const JsonParseResult parsed =
        parse(json_text.substr(span.start - 1, span.end - span.start + 2), JsonParseOptions{true});
    if (!parsed || !parsed->is_string()) return false;
    out = parsed->as_string();
    return true;
}

}  // namespace

StreamLineReading read_stream_line_fully(ApiKind api, std::string_view json_text) {
    StreamLineReading reading;
    // Lone surrogate halves are kept for the reply text, whose pieces may split a pair.
    const JsonParseResult parsed = parse(json_text, JsonParseOptions{true});
    if (!parsed) return reading;
    reading.json = true;
    const JsonValue& value = parsed.value();
    reading.error = carried_error(value);
    if (reading.error) {
        reading.error = without_lone_halves(*reading.error);
        return reading;
    }
    reading.text = reply_text(api, value);
    if (api == ApiKind::OpenAI) {
        reading.finished = reply_finished(value);
    } else {
        reading.done = reply_done(value);
    }
    return reading;
}

const StreamLineReading& StreamLineReader::read(std::string_view json_text) {
    reading_.json = false;
    reading_.error.reset();
    reading_.text.clear();
    reading_.finished = false;
    reading_.done = false;
    if (!shape_ || !read_like_shape(json_text)) scan(json_text);
    return reading_;
}

// A line whose bytes outside its string values are those of the last line, and whose string
// values are proper JSON strings, is JSON of the same build: it says what that line said, with
// its own text.
bool StreamLineReader::read_like_shape(std::string_view json_text) {
    std::optional<Span> text;
    if (!match_changing(json_text, text) && !match_each(json_text, text)) return false;
    if (text && !string_text(json_text, *text, reading_.text)) return false;
    reading_.json = true;
    reading_.finished = shape_->finished;
    reading_.done = shape_->done;
    return true;
}

namespace {

bool same_bytes(std::string_view line, std::size_t at, const std::string& model, std::size_t model_at,
                std::size_t count) {
    return line.size() - at >= count && std::memcmp(line.data() + at, model.data() + model_at, count) == 0;
}

}  // namespace

// The usual case: the strings that changed before are proper strings, everything else is as it was.
bool StreamLineReader::match_changing(std::string_view json_text, std::optional<Span>& text) const {
    const Shape& shape = *shape_;
    std::size_t at = 0;
    std::size_t shape_at = 0;
    for (const std::size_t k : shape.changing) {
        const Span& model = shape.strings[k];
        if (!same_bytes(json_text, at, shape.bytes, shape_at, model.start - shape_at)) return false;
        at += model.start - shape_at;
        Span span{at, at, false};
        if (!json_scan::scan_string_content(json_text.data(), json_text.size(), at, span.escaped)) return false;
        span.end = at;
        if (shape.text_string == k) text = span;
        shape_at = model.end;
    }
    const std::size_t rest = shape.bytes.size() - shape_at;
    return json_text.size() - at == rest && same_bytes(json_text, at, shape.bytes, shape_at, rest);
}

// String by string: each as it was, or the bytes up to it as they were and a proper string there,
// which then counts as changing.
bool StreamLineReader::match_each(std::string_view json_text, std::optional<Span>& text) {
    Shape& shape = *shape_;
    std::vector<std::size_t> changing;
    std::size_t at = 0;
    std::size_t shape_at = 0;
    for (std::size_t k = 0; k < shape.strings.size(); ++k) {
        const Span& model = shape.strings[k];
        Span span;
        if (shape.text_string != k && same_bytes(json_text, at, shape.bytes, shape_at, model.end - shape_at)) {
            at += model.end - shape_at;
        } else {
            if (!same_bytes(json_text, at, shape.bytes, shape_at, model.start - shape_at)) return false;
            at += model.start - shape_at;
            span.start = at;
            if (!json_scan::scan_string_content(json_text.data(), json_text.size(), at, span.escaped)) return false;
            span.end = at;
            changing.push_back(k);
        }
        if (shape.text_string == k) text = span;
        shape_at = model.end;
    }
    const std::size_t rest = shape.bytes.size() - shape_at;
    if (json_text.size() - at != rest || !same_bytes(json_text, at, shape.bytes, shape_at, rest)) return false;
    shape.changing = std::move(changing);
    return true;
}

void StreamLineReader::scan(std::string_view json_text) {
    Scanner scanner(json_text);
    strings_.clear();
    scanner.record_strings(&strings_);
    // The top-level members that matter: error, then choices (OpenAI) or message and done (Ollama).
    static constexpr std::string_view kOpenAiNames[] = {"error", "choices"};
    static constexpr std::string_view kOllamaNames[] = {"error", "message", "done"};
    std::size_t found[3] = {kAbsent, kAbsent, kAbsent};
    const std::string_view* names = api_ == ApiKind::Ollama ? kOllamaNames : kOpenAiNames;
    const std::size_t name_count = api_ == ApiKind::Ollama ? 3 : 2;
    bool scanned;
    if (!scanner.at_end() && scanner.at(scanner.position()) == '{') {
        scanned = scanner.each_member(0, [&](std::string_view key, bool escaped, std::size_t value) {
            if (escaped) scanner.give_up();
            for (std::size_t k = 0; k < name_count; ++k) {
                if (found[k] == kAbsent && key == names[k]) found[k] = value;
            }
        });
    } else {
        scanned = scanner.skip_value(0);
    }
    scanner.record_strings(nullptr);
    if (scanned && !scanner.at_end()) return;  // trailing characters
    if (scanner.verdict() == Verdict::NotJson) return;
    // An error's text needs its value; errors are rare.
    if (scanner.verdict() == Verdict::Unsure || (found[0] != kAbsent && scanner.at(found[0]) != 'n')) {
        reading_ = read_stream_line_fully(api_, json_text);
        return;
    }

    Shape shape;
    std::optional<Span> text;
    if (api_ == ApiKind::Ollama) {
        text = content_at(scanner, found[1]);
        shape.done = scanner.at(found[2]) == 't';  // only true starts with t
    } else if (const std::size_t choices = found[1]; choices != kAbsent && scanner.at(choices) == '[') {
        // The first choice, when it is an object.
        scanner.move_to(choices);
        std::size_t first = kAbsent;
        scanner.each_element(1, [&](std::size_t element) {
            if (first == kAbsent) first = element;
        });
        if (first != kAbsent && scanner.at(first) == '{') {
            static constexpr std::string_view kChoiceNames[] = {"delta", "message", "text", "finish_reason"};
            std::size_t member[4];
            find_members(scanner, first, kChoiceNames, member);
            text = content_at(scanner, member[0]);
            if (!text) text = content_at(scanner, member[1]);
            if (!text) text = string_at(scanner, member[2]);
            shape.finished = member[3] != kAbsent && scanner.at(member[3]) != 'n';
        }
    }
    if (scanner.verdict() != Verdict::Json || (text && !string_text(json_text, *text, reading_.text))) {
        reading_ = read_stream_line_fully(api_, json_text);
        return;
    }
    reading_.json = true;
    reading_.finished = shape.finished;
    reading_.done = shape.done;

    if (text) {
        for (std::size_t k = 0; k < strings_.size(); ++k) {
            if (strings_[k].start == text->start) shape.text_string = k;
        }
        if (!shape.text_string) {
            shape_.reset();  // cannot happen: the text is one of the string values
            return;
        }
    }
    shape.bytes.assign(json_text);
    shape.strings = strings_;
    if (shape.text_string) shape.changing.push_back(*shape.text_string);
    shape_ = std::move(shape);
}

}  // namespace kelvo
