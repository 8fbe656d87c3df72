/*
 * Splits bytes into lines at LF, CR or CR LF, and gathers each event's data lines until an empty
 * line hands out their joined data.
 */
#include "mcp/sse_events.h"

namespace kelvo {

void SseEvents::take_line(std::string_view line, std::vector<std::string>& done) {
    if (line.empty()) {
        if (has_data_ && !too_long_) done.push_back(std::move(data_));
        if (too_long_) ++dropped_;
        data_.clear();
        has_data_ = false;
        too_long_ = false;
        return;
    }
    if (line.front() == ':') return;
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    if (field != "data") return;
    // A line without a colon is a field named by the whole line, so a bare "data" adds an empty
    // line; "data: a" then "data:b" give "a\nb".
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    if (has_data_) data_ += '\n';
    data_ += value;
    has_data_ = true;
    if (data_.size() > limit_) {
        too_long_ = true;
        data_.clear();
    }
}

std::vector<std::string> SseEvents::feed(std::string_view bytes) {
    std::vector<std::string> done;
    for (const char c : bytes) {
        if (c == '\n' && after_cr_) {
            after_cr_ = false;
            continue;
        }
        after_cr_ = c == '\r';
        if (c == '\n' || c == '\r') {
            take_line(line_, done);
            line_.clear();
            continue;
        }
        // A line past the limit cannot make a message that is kept: only its start is needed.
        if (line_.size() <= limit_ + 8) line_ += c;
    }
    return done;
}

std::vector<std::string> SseEvents::finish() {
    std::vector<std::string> done;
    if (!line_.empty()) take_line(line_, done);
    line_.clear();
    // The empty line closes any event still open, as if the stream had ended with one.
    take_line("", done);
    return done;
}

}  // namespace kelvo
