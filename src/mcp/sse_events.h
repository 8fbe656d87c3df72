// The events of a text/event-stream answer, as a streamable HTTP tool server sends them: the
// data of each event, its `data:` lines joined with line feeds. Other fields (event, id, retry)
// and comments are read past.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class SseEvents {
public:
    // An event whose data grows past the limit is dropped whole (and counted in dropped()).
    explicit SseEvents(std::size_t limit) : limit_(limit) {}

    // The data of every event that the bytes complete, in order.
    std::vector<std::string> feed(std::string_view bytes);
    // The data of a last event the stream ended without closing with an empty line.
    std::vector<std::string> finish();
    std::size_t dropped() const { return dropped_; }

private:
    void take_line(std::string_view line, std::vector<std::string>& done);

    std::size_t limit_;
    std::string line_;
    std::string data_;
    bool has_data_ = false;
    bool too_long_ = false;
    bool after_cr_ = false;  // the last byte was a carriage return, which ends a line by itself
    std::size_t dropped_ = 0;
};

}  // namespace kelvo
