#include "http/body_reader.h"

#include <algorithm>

#include "text/number_text.h"
#include "text/utf8.h"
#include "text/ascii.h"

namespace kelvo {
namespace {

std::size_t at_most(std::size_t size, std::uint64_t left) {
    return left < size ? static_cast<std::size_t>(left) : size;
}

}  // namespace

Result<std::size_t, ExchangeError> LengthReader::read(char* buffer, std::size_t size) {
    if (left_ == 0 || size == 0) return std::size_t{0};
    auto got = reader_.read_some(buffer, at_most(size, left_));
    if (!got) return got.failure();
    left_ -= *got;
    return *got;
}

Result<std::string_view, ExchangeError> LengthReader::peek() {
    if (left_ == 0) return std::string_view();
    auto ahead = reader_.fill_buffer();
    if (!ahead) return ahead.failure();
    return ahead->substr(0, at_most(ahead->size(), left_));
}

void LengthReader::consume(std::size_t count) {
    reader_.skip_buffered(count);
    left_ -= count;
}

Result<std::size_t, ExchangeError> UntilCloseReader::read(char* buffer, std::size_t size) {
    return reader_.read_some(buffer, size);
}

Result<std::size_t, ExchangeError> ChunkedReader::read(char* buffer, std::size_t size) {
    auto got = read_chunk(buffer, size);
    if (!got || *got == 0) return got;
    std::size_t total = *got;
    // Go on only with bytes already read ahead, so the caller never waits for a later piece while
    // holding this one.
    while (total < size && !finished_) {
        if (left_in_chunk_ == 0 && !take_buffered_chunk_size()) break;
        const std::size_t ready = std::min(reader_.buffered().size(), size - total);
        const std::size_t take = at_most(ready, left_in_chunk_);
        if (take == 0) break;
        auto more = reader_.read_some(buffer + total, take);
        if (!more || *more == 0) break;
        left_in_chunk_ -= *more;
        total += *more;
    }
    return total;
}

// The common case after a chunk's data, already read ahead: its CR LF, then the next size line
// of up to 15 hex digits, perhaps with extensions. Takes them when they are there whole and name a
// chunk that is not the last; anything else (blank lines, white space, the last chunk, a bad
// size) is left to read_chunk.
bool ChunkedReader::take_buffered_chunk_size() {
    const std::string_view ahead = reader_.buffered();
    std::size_t at = ahead.starts_with("\r\n") ? 2 : ahead.starts_with('\n') ? 1 : 0;
    if (at == 0) return false;
    std::uint64_t chunk_size = 0;
    const std::size_t digits_start = at;
    for (; at < ahead.size() && at - digits_start < 15; ++at) {
        const char c = ahead[at];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        chunk_size = chunk_size * 16 + static_cast<std::uint64_t>(digit);
    }
    if (at == digits_start || chunk_size == 0 || at >= ahead.size()) return false;
    std::size_t feed;
    if (ahead[at] == '\n') {
        feed = at;
    } else if (ahead[at] == '\r' && at + 1 < ahead.size() && ahead[at + 1] == '\n') {
        feed = at + 1;
    } else if (ahead[at] == ';') {
        feed = ahead.find('\n', at);
        if (feed == std::string_view::npos) return false;
    } else {
        return false;
    }
    reader_.skip_buffered(feed + 1);
    left_in_chunk_ = chunk_size;
    return true;
}

// Skips the blank line that ends the previous chunk's data, then reads the next size. False at
// the end of the body: after the last chunk and its trailers, or where the stream ends instead of
// a size.
Result<bool, ExchangeError> ChunkedReader::next_chunk() {
    std::string_view size_text;
    std::optional<std::string> line;
    while (true) {
        auto next = reader_.read_line();
        if (!next) return next.failure();
        if (!*next) {
            finished_ = true;
            return false;
        }
        line = std::move(*next);
        size_text = trim_white_space(*line);
        if (!size_text.empty()) break;
    }
    size_text = trim_white_space(size_text.substr(0, size_text.find(';')));
    const auto chunk_size = parse_u64_hex(size_text);
    if (!chunk_size) return ExchangeError::protocol(kBadChunkSize);
    if (*chunk_size == 0) {
        auto trailers = read_trailers();
        if (!trailers.ok()) return trailers.failure();
        finished_ = true;
        return false;
    }
    left_in_chunk_ = *chunk_size;
    return true;
}

Result<std::string_view, ExchangeError> ChunkedReader::peek() {
    if (finished_) return std::string_view();
    if (left_in_chunk_ == 0 && !take_buffered_chunk_size()) {
        auto started = next_chunk();
        if (!started) return started.failure();
        if (!*started) return std::string_view();
    }
    auto ahead = reader_.fill_buffer();
    if (!ahead) return ahead.failure();
    if (ahead->empty()) return ExchangeError::protocol(kClosedMidReply);
    return ahead->substr(0, at_most(ahead->size(), left_in_chunk_));
}

void ChunkedReader::consume(std::size_t count) {
    reader_.skip_buffered(count);
    left_in_chunk_ -= count;
}

Result<std::size_t, ExchangeError> ChunkedReader::read_chunk(char* buffer, std::size_t size) {
    if (finished_ || size == 0) return std::size_t{0};
    if (left_in_chunk_ == 0) {
        auto started = next_chunk();
        if (!started) return started.failure();
        if (!*started) return std::size_t{0};
    }
    auto got = reader_.read_some(buffer, at_most(size, left_in_chunk_));
    if (!got) return got.failure();
    if (*got == 0) return ExchangeError::protocol(kClosedMidReply);
    left_in_chunk_ -= *got;
    return *got;
}

Result<void, ExchangeError> ChunkedReader::read_trailers() {
    std::size_t total = 0;
    while (true) {
        auto line = reader_.read_line();
        if (!line) return line.failure();
        if (!*line || (*line)->empty()) return {};
        total += (*line)->size() + 2;
        if (total > kMaxTrailerBytes) return ExchangeError::protocol(kTrailersTooLarge);
    }
}

std::unique_ptr<BodyReader> make_body_reader(const ResponseHead& head, ResponseReader reader) {
    const auto coding = head.header("transfer-encoding");
    if (coding && ascii_lower(*coding).find("chunked") != std::string::npos) {
        return std::make_unique<ChunkedReader>(std::move(reader));
    }
    if (const auto length_text = head.header("content-length")) {
        if (const auto length = parse_u64_decimal(*length_text)) {
            return std::make_unique<LengthReader>(std::move(reader), *length);
        }
    }
    return std::make_unique<UntilCloseReader>(std::move(reader));
}

}  // namespace kelvo
