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

// Whether the value at position is a list with something in it.
bool list_has_elements(Scanner& scanner, std::size_t position) {
    if (position == kAbsent || scanner.at(position) != '[') return false;
    scanner.move_to(position);
    bool any = false;
    scanner.each_element(1, [&](std::size_t) { any = true; });
    return any;
}

// The strings that matter in the object at position (a delta or a message): its content and the
// reasoning beside it, under any of the names servers give it; and whether it has tool calls.
struct HolderStrings {
    std::optional<Span> content;
    std::optional<Span> thinking;
    bool tool_calls = false;
};

HolderStrings holder_strings(Scanner& scanner, std::size_t position) {
    HolderStrings strings;
    if (position == kAbsent || scanner.at(position) != '{') return strings;
    static constexpr std::string_view kNames[] = {"content", "reasoning_content", "reasoning", "tool_calls"};
    std::size_t found[4];
    find_members(scanner, position, kNames, found);
    strings.content = string_at(scanner, found[0]);
    strings.thinking = string_at(scanner, found[1]);
    if (!strings.thinking) strings.thinking = string_at(scanner, found[2]);
    strings.tool_calls = list_has_elements(scanner, found[3]);
    return strings;
}

// Ollama's message: the reasoning is its thinking.
HolderStrings ollama_message_strings(Scanner& scanner, std::size_t position) {
    HolderStrings strings;
    if (position == kAbsent || scanner.at(position) != '{') return strings;
    static constexpr std::string_view kNames[] = {"content", "thinking", "tool_calls"};
    std::size_t found[3];
    find_members(scanner, position, kNames, found);
    strings.content = string_at(scanner, found[0]);
    strings.thinking = string_at(scanner, found[1]);
    strings.tool_calls = list_has_elements(scanner, found[2]);
    return strings;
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
    reading.thinking = reply_thinking(api, value);
    reading.tool_calls = reply_tool_calls(api, value);
    reading.usage = reply_usage(api, value);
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
    reading_.thinking.clear();
    reading_.finished = false;
    reading_.done = false;
    reading_.usage.reset();
    if (!reading_.tool_calls.empty()) [[unlikely]] forget_tool_calls();
    if (!shape_ || !read_like_shape(json_text)) scan(json_text);
    return reading_;
}

void StreamLineReader::forget_tool_calls() { reading_.tool_calls.clear(); }

// A line whose bytes outside its string values are those of the last line, and whose string
// values are proper JSON strings, is JSON of the same build: it says what that line said, with
// its own text.
bool StreamLineReader::read_like_shape(std::string_view json_text) {
    ReadSpans spans;
    if (!match_changing(json_text, spans) && !match_each(json_text, spans)) return false;
    if (spans.text && !string_text(json_text, *spans.text, reading_.text)) return false;
    if (spans.thinking && !string_text(json_text, *spans.thinking, reading_.thinking)) return false;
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

void StreamLineReader::note_span(std::size_t k, const Span& span, ReadSpans& spans) const {
    if (shape_->text_string == k) spans.text = span;
    if (shape_->thinking_string == k) spans.thinking = span;
}

bool StreamLineReader::is_read_string(std::size_t k) const {
    return shape_->text_string == k || shape_->thinking_string == k;
}

// The usual case: the strings that changed before are proper strings, everything else is as it was.
bool StreamLineReader::match_changing(std::string_view json_text, ReadSpans& spans) const {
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
        note_span(k, span, spans);
        shape_at = model.end;
    }
    const std::size_t rest = shape.bytes.size() - shape_at;
    return json_text.size() - at == rest && same_bytes(json_text, at, shape.bytes, shape_at, rest);
}

// String by string: each as it was, or the bytes up to it as they were and a proper string there,
// which then counts as changing.
bool StreamLineReader::match_each(std::string_view json_text, ReadSpans& spans) {
    Shape& shape = *shape_;
    std::vector<std::size_t> changing;
    std::size_t at = 0;
    std::size_t shape_at = 0;
    for (std::size_t k = 0; k < shape.strings.size(); ++k) {
        const Span& model = shape.strings[k];
        Span span;
        if (!is_read_string(k) && same_bytes(json_text, at, shape.bytes, shape_at, model.end - shape_at)) {
            at += model.end - shape_at;
        } else {
            if (!same_bytes(json_text, at, shape.bytes, shape_at, model.start - shape_at)) return false;
            at += model.start - shape_at;
            span.start = at;
            if (!json_scan::scan_string_content(json_text.data(), json_text.size(), at, span.escaped)) return false;
            span.end = at;
            changing.push_back(k);
        }
        note_span(k, span, spans);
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
    // The top-level members that matter: error, then choices and usage (OpenAI) or message and
    // done (Ollama).
    static constexpr std::string_view kOpenAiNames[] = {"error", "choices", "usage"};
    static constexpr std::string_view kOllamaNames[] = {"error", "message", "done"};
    std::size_t found[3] = {kAbsent, kAbsent, kAbsent};
    const std::string_view* names = api_ == ApiKind::Ollama ? kOllamaNames : kOpenAiNames;
    const std::size_t name_count = 3;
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
    std::optional<Span> thinking;
    bool tool_calls = false;
    if (api_ == ApiKind::Ollama) {
        const HolderStrings message = ollama_message_strings(scanner, found[1]);
        text = message.content;
        thinking = message.thinking;
        tool_calls = message.tool_calls;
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
            const HolderStrings delta = holder_strings(scanner, member[0]);
            const HolderStrings message = holder_strings(scanner, member[1]);
            text = delta.content ? delta.content : message.content;
            if (!text) text = string_at(scanner, member[2]);
            thinking = delta.thinking ? delta.thinking : message.thinking;
            tool_calls = delta.tool_calls || message.tool_calls;
            shape.finished = member[3] != kAbsent && scanner.at(member[3]) != 'n';
        }
    }
    // Usage figures come once, on the last line (Ollama's done line).
    const bool usage = api_ == ApiKind::Ollama ? shape.done : found[2] != kAbsent && scanner.at(found[2]) == '{';
    // A line with tool calls or usage figures is read whole, and its shape is not kept: the next
    // line of text meets the shape of the text line before.
    if (scanner.verdict() != Verdict::Json || tool_calls || usage ||
        (text && !string_text(json_text, *text, reading_.text)) ||
        (thinking && !string_text(json_text, *thinking, reading_.thinking))) {
        reading_ = read_stream_line_fully(api_, json_text);
        return;
    }
    reading_.json = true;
    reading_.finished = shape.finished;
    reading_.done = shape.done;

    for (std::size_t k = 0; k < strings_.size(); ++k) {
        if (text && strings_[k].start == text->start) shape.text_string = k;
        if (thinking && strings_[k].start == thinking->start) shape.thinking_string = k;
    }
    if ((text && !shape.text_string) || (thinking && !shape.thinking_string)) {
        shape_.reset();  // cannot happen: both are among the string values
        return;
    }
    shape.bytes.assign(json_text);
    shape.strings = strings_;
    for (std::size_t k = 0; k < strings_.size(); ++k) {
        if (shape.text_string == k || shape.thinking_string == k) shape.changing.push_back(k);
    }
    shape_ = std::move(shape);
}

}  // namespace kelvo
