// libFuzzer entry for the readers of streamed reply lines. The input's first byte picks the
// dialect; the rest is a stream of lines (split at line feeds), each made valid UTF-8 first as the
// readers require. For every line, the shape-remembering StreamLineReader must give exactly what
// the full JSON reader gives, and ReplyStream must take the line without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backend/reply_stream.h"
#include "backend/stream_line_reading.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const kelvo::ApiKind api = (data[0] & 1) != 0 ? kelvo::ApiKind::Ollama : kelvo::ApiKind::OpenAI;
    const std::string text = kelvo::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    kelvo::StreamLineReader reader(api);
    kelvo::ReplyStream stream(api);
    bool stream_open = true;
    std::size_t text_bytes = 0;
    const kelvo::OnText on_text = [&](std::string_view piece) { text_bytes += piece.size(); };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;

        const kelvo::StreamLineReading full = kelvo::read_stream_line_fully(api, line);
        if (!(reader.read(line) == full)) __builtin_trap();

        // ReplyStream takes trimmed, non-empty lines, until the reply completes or fails. It fails
        // with the line's error text, which is never empty.
        const std::string_view trimmed = kelvo::trim_white_space(line);
        if (stream_open && !trimmed.empty()) {
            const auto step = stream.take_line(trimmed, on_text);
            if (step == kelvo::ReplyStream::Step::Failed) {
                std::string_view json = trimmed;
                if (api == kelvo::ApiKind::OpenAI && json.starts_with("data:")) {
                    json = kelvo::trim_white_space(json.substr(5));
                }
                const kelvo::StreamLineReading taken = kelvo::read_stream_line_fully(api, json);
                if (!taken.error || stream.failure() != *taken.error || taken.error->empty()) __builtin_trap();
            }
            stream_open = step == kelvo::ReplyStream::Step::Continue;
        }
    }
    stream.end(on_text);
    return 0;
}
