// The three ways a response body ends: after Content-Length bytes, at the last chunk of a
// chunked body, or when the server closes the connection. Each hands bytes on as they arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "http/response_head.h"
#include "http/response_reader.h"

namespace kelvo {

inline constexpr std::size_t kMaxTrailerBytes = 65536;

class BodyReader {
public:
    virtual ~BodyReader() = default;
    // Up to size bytes of the body, as soon as some arrive; 0 at the end of the body.
    virtual Result<std::size_t, ExchangeError> read(char* buffer, std::size_t size) = 0;

    // The next bytes of the body where they lie in the connection's buffer, for reading them in
    // place (waiting for some when none are there); empty at the end of the body. consume takes
    // what was used of them; it moves no bytes, so the view stays valid until the next read or peek.
    virtual Result<std::string_view, ExchangeError> peek() = 0;
    virtual void consume(std::size_t count) = 0;
};

// Stops after a fixed number of bytes, or earlier when the connection ends.
class LengthReader final : public BodyReader {
public:
    LengthReader(ResponseReader reader, std::uint64_t length) : reader_(std::move(reader)), left_(length) {}
    Result<std::size_t, ExchangeError> read(char* buffer, std::size_t size) override;
    Result<std::string_view, ExchangeError> peek() override;
    void consume(std::size_t count) override;

private:
    ResponseReader reader_;
    std::uint64_t left_;
};

// Runs until the server closes the connection.
class UntilCloseReader final : public BodyReader {
public:
    explicit UntilCloseReader(ResponseReader reader) : reader_(std::move(reader)) {}
    Result<std::size_t, ExchangeError> read(char* buffer, std::size_t size) override;
    Result<std::string_view, ExchangeError> peek() override { return reader_.fill_buffer(); }
    void consume(std::size_t count) override { reader_.skip_buffered(count); }

private:
    ResponseReader reader_;
};

// Undoes chunked transfer coding. Chunk extensions and trailers are read and dropped. A stream
// that ends where a chunk size is expected ends the body quietly; one that ends inside a chunk's
// data is an error. Streaming servers send one small chunk per piece, so a read takes every
// chunk that has already arrived, without waiting for more.
class ChunkedReader final : public BodyReader {
public:
    explicit ChunkedReader(ResponseReader reader) : reader_(std::move(reader)) {}
    Result<std::size_t, ExchangeError> read(char* buffer, std::size_t size) override;
    // Within one chunk's data: a line split over two chunks comes in two views.
    Result<std::string_view, ExchangeError> peek() override;
    void consume(std::size_t count) override;

private:
    Result<std::size_t, ExchangeError> read_chunk(char* buffer, std::size_t size);
    Result<bool, ExchangeError> next_chunk();
    bool take_buffered_chunk_size();
    Result<void, ExchangeError> read_trailers();

    ResponseReader reader_;
    std::uint64_t left_in_chunk_ = 0;
    bool finished_ = false;
};

// The reader a head calls for: chunked, else as long as its Content-Length, else until the close.
std::unique_ptr<BodyReader> make_body_reader(const ResponseHead& head, ResponseReader reader);

}  // namespace kelvo
