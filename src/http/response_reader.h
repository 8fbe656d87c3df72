// The buffered reader over a response's bytes: lines for the head and chunk sizes, and raw
// bytes for the body, from the same buffer so nothing read ahead is lost.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/byte_source.h"
#include "result.h"

namespace kelvo {

inline constexpr std::size_t kReadBufferSize = 8192;
inline constexpr std::size_t kMaxLineLength = 65536;

class ResponseReader {
public:
    explicit ResponseReader(std::unique_ptr<ByteSource> source);

    // One line, ending at LF: invalid UTF-8 replaced, every trailing CR and LF removed. No line
    // (nullopt) when the stream ends before its first byte; the last line may lack its LF. At
    // most kMaxLineLength bytes are taken, and a line that reaches that many without an LF fails.
    Result<std::optional<std::string>, ExchangeError> read_line();

    // Bytes already buffered, else whatever one read of the source brings; 0 at the end.
    Result<std::size_t, ExchangeError> read_some(char* buffer, std::size_t size);

    // The bytes read ahead and not taken yet, for looking ahead without waiting.
    std::string_view buffered() const { return std::string_view(buffer_.data() + start_, end_ - start_); }
    // The bytes read ahead, after one read of the source when there are none (so it may wait);
    // empty at the end. Take bytes with skip_buffered, which moves none: the view stays valid
    // until the next read.
    Result<std::string_view, ExchangeError> fill_buffer();
    // Takes count of the buffered bytes (count <= buffered().size()).
    void skip_buffered(std::size_t count) { start_ += count; }

private:
    Result<bool, ExchangeError> fill();  // false at the end of the stream

    std::unique_ptr<ByteSource> source_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;  // unread bytes are buffer_[start_, end_)
    std::size_t end_ = 0;
};

}  // namespace kelvo
