// libFuzzer entry for the HTTP response readers: the head reader, then the body reader the head
// calls for (chunked, Content-Length or until the close), fed from memory in pieces of a
// fuzzer-chosen size. Any bytes give a head and body or an error, never a crash, and a body never
// gives more bytes than arrived (nor, with Content-Length, more than the length).
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/body_reader.h"
#include "http/byte_source.h"
#include "http/response_head.h"
#include "http/response_reader.h"

namespace {

using kelvo::ExchangeError;

class MemorySource final : public kelvo::ByteSource {
public:
    MemorySource(std::string_view bytes, std::size_t piece, bool fail_at_end)
        : bytes_(bytes), piece_(piece), fail_at_end_(fail_at_end) {}

    kelvo::Result<std::size_t, ExchangeError> read_some(char* buffer, std::size_t size) override {
        if (size == 0) __builtin_trap();  // the interface promises size > 0
        if (position_ == bytes_.size()) {
            if (fail_at_end_) return ExchangeError{ExchangeError::Kind::System, 104, "connection reset"};
            return std::size_t{0};
        }
        const std::size_t take = std::min({size, piece_, bytes_.size() - position_});
        std::memcpy(buffer, bytes_.data() + position_, take);
        position_ += take;
        return take;
    }

private:
    std::string_view bytes_;
    std::size_t piece_;
    std::size_t position_ = 0;
    bool fail_at_end_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Three bytes of settings: the source's piece size, the body read size, how to read.
    const std::size_t piece = data[0] >= 192 ? std::size_t{1} << 20 : 1 + data[0] % 64;
    const std::size_t read_size = 1 + data[1];
    const bool use_peek = (data[2] & 1) != 0;
    const bool fail_at_end = (data[2] & 2) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

    kelvo::ResponseReader reader(std::make_unique<MemorySource>(bytes, piece, fail_at_end));
    auto head = kelvo::read_response_head(reader);
    if (!head) {
        if (head.error().empty()) __builtin_trap();
        return 0;
    }
    std::size_t head_bytes = head->reason.size();
    for (const auto& [name, value] : head->headers) head_bytes += name.size() + value.size();
    if (head_bytes > kelvo::kMaxHeadBytes) __builtin_trap();

    std::optional<std::uint64_t> length;
    if (auto value = head->header("content-length"); value && !head->header("transfer-encoding")) {
        std::uint64_t parsed = 0;
        const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), parsed);
        if (ec == std::errc() && end == value->data() + value->size()) length = parsed;
    }

    std::unique_ptr<kelvo::BodyReader> body = kelvo::make_body_reader(*head, std::move(reader));
    std::string buffer(read_size, '\0');
    std::size_t total = 0;
    for (;;) {
        std::size_t got = 0;
        if (use_peek) {
            auto view = body->peek();
            if (!view) {
                if (view.error().empty()) __builtin_trap();
                break;
            }
            got = std::min(view->size(), read_size);
            body->consume(got);
        } else {
            auto read = body->read(buffer.data(), buffer.size());
            if (!read) {
                if (read.error().empty()) __builtin_trap();
                break;
            }
            got = *read;
            if (got > buffer.size()) __builtin_trap();
        }
        if (got == 0) break;
        total += got;
        if (total > bytes.size()) __builtin_trap();
        if (length && total > *length) __builtin_trap();
    }
    return 0;
}
