// A response source without a socket: the given bytes in pieces of a fixed size, then either the
// end of the stream or a failure. Counts how much the reader pulled.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "http/byte_source.h"
#include "http/response_reader.h"

namespace kelvo::testing {

class FakeSource final : public ByteSource {
public:
    FakeSource(std::string bytes, std::size_t piece, std::optional<ExchangeError> failure_at_end, std::size_t* pulled)
        : bytes_(std::move(bytes)), piece_(piece), failure_(std::move(failure_at_end)), pulled_(pulled) {}

    Result<std::size_t, ExchangeError> read_some(char* buffer, std::size_t size) override {
        if (position_ == bytes_.size()) {
            if (failure_) return *failure_;
            return std::size_t{0};
        }
        const std::size_t take = std::min({size, piece_, bytes_.size() - position_});
        std::memcpy(buffer, bytes_.data() + position_, take);
        position_ += take;
        if (pulled_ != nullptr) *pulled_ += take;
        return take;
    }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t position_ = 0;
    std::optional<ExchangeError> failure_;
    std::size_t* pulled_;
};

inline ResponseReader fake_reader(std::string bytes, std::size_t piece = 1 << 20,
                                  std::optional<ExchangeError> failure_at_end = std::nullopt,
                                  std::size_t* pulled = nullptr) {
    return ResponseReader(std::make_unique<FakeSource>(std::move(bytes), piece, std::move(failure_at_end), pulled));
}

}  // namespace kelvo::testing
