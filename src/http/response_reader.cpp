/*
 * Implements the buffered reader: fill replaces the buffer with one read of the source, and
 * read_line, read_some and fill_buffer all take bytes from the window [start_, end_). Lines for
 * the head and raw body bytes therefore come from one buffer in stream order. Each method calls
 * fill only once that window is empty, so no bytes read ahead are overwritten.
 */
#include "http/response_reader.h"

#include <algorithm>
#include <cstring>

#include "text/utf8.h"

namespace kelvo {

ResponseReader::ResponseReader(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), buffer_(kReadBufferSize) {}

// Resets start_ to 0 and overwrites the buffer, so a call while unread bytes remain would lose
// them.
Result<bool, ExchangeError> ResponseReader::fill() {
    auto got = source_->read_some(buffer_.data(), buffer_.size());
    if (!got) return got.failure();
    start_ = 0;
    end_ = *got;
    return end_ > 0;
}

Result<std::optional<std::string>, ExchangeError> ResponseReader::read_line() {
    std::string raw;
    bool ended = false;
    bool found_end_of_line = false;
    while (raw.size() < kMaxLineLength) {
        if (start_ == end_) {
            auto more = fill();
            if (!more) return more.failure();
            if (!*more) {
                ended = true;
                break;
            }
        }
        // Caps each scan at what the line may still hold. For example, with 65530 bytes already
        // taken only 6 more are looked at, so raw never exceeds kMaxLineLength.
        const std::size_t room = kMaxLineLength - raw.size();
        const std::size_t available = std::min(end_ - start_, room);
        const char* begin = buffer_.data() + start_;
        const void* newline = std::memchr(begin, '\n', available);
        const std::size_t take =
            newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) + 1 : available;
        raw.append(begin, take);
        start_ += take;
        if (newline != nullptr) {
            found_end_of_line = true;
            break;
        }
    }
    // End of stream with bytes already taken is not "no line": those bytes come back as a last
    // line without its LF.
    if (ended && raw.empty()) return std::optional<std::string>();
    // Neither an LF nor the end was reached, so the loop stopped because raw hit kMaxLineLength.
    if (!found_end_of_line && !ended) return ExchangeError::protocol(kLineTooLong);

    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.pop_back();
    if (!is_valid_utf8(raw)) raw = to_valid_utf8(raw);
    return std::optional<std::string>(std::move(raw));
}

Result<std::string_view, ExchangeError> ResponseReader::fill_buffer() {
    if (start_ == end_) {
        auto more = fill();
        if (!more) return more.failure();
    }
    return buffered();
}

Result<std::size_t, ExchangeError> ResponseReader::read_some(char* buffer, std::size_t size) {
    if (size == 0) return std::size_t{0};
    if (start_ == end_) {
        // Nothing read ahead: large reads go straight into the caller's buffer.
        if (size >= buffer_.size()) return source_->read_some(buffer, size);
        auto more = fill();
        if (!more) return more.failure();
        if (!*more) return std::size_t{0};
    }
    const std::size_t take = std::min(size, end_ - start_);
    std::memcpy(buffer, buffer_.data() + start_, take);
    start_ += take;
    return take;
}

}  // namespace kelvo
