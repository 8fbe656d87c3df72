/*
 * Holds the body reader together with the cancel handle and registration it needs. Body reads then
 * report failures as the user's sentence, and dropping the body clears the cancel registration
 * before the reader goes. response_after_head turns a freshly read head and its reader into an
 * HttpResponse.
 */
#include "http/http_response.h"

#include <algorithm>

namespace kelvo {

ResponseBody::ResponseBody(std::unique_ptr<BodyReader> reader, std::shared_ptr<CancelHandle> cancel,
                           CancelRegistration registration, std::uint32_t timeout_seconds)
    : reader_(std::move(reader)),
      cancel_(std::move(cancel)),
      registration_(std::move(registration)),
      timeout_seconds_(timeout_seconds) {}

// The body's own registration and reader are released before the other body's are taken over;
// self-assignment is skipped because release would drop what is about to be moved in.
ResponseBody& ResponseBody::operator=(ResponseBody&& other) noexcept {
    if (this != &other) {
        release();
        reader_ = std::move(other.reader_);
        cancel_ = std::move(other.cancel_);
        registration_ = std::move(other.registration_);
        timeout_seconds_ = other.timeout_seconds_;
    }
    return *this;
}

ResponseBody::~ResponseBody() { release(); }

void ResponseBody::release() {
    registration_ = CancelRegistration();
    reader_.reset();
}

RequestError ResponseBody::failure(const ExchangeError& error) const {
    // When no handle was given, a static handle that is never cancelled is passed instead, so
    // exchange_failure still applies its wording.
    static const CancelHandle never_cancelled;
    return exchange_failure(error, cancel_ ? *cancel_ : never_cancelled, timeout_seconds_);
}

Result<std::size_t, RequestError> ResponseBody::read(char* buffer, std::size_t size) {
    // A default-constructed or moved-from body reads as an immediate end: 0 bytes and no error.
    if (!reader_) return std::size_t{0};
    auto got = reader_->read(buffer, size);
    if (!got) return failure(got.failure());
    return *got;
}

Result<std::string_view, RequestError> ResponseBody::peek() {
    if (!reader_) return std::string_view();
    auto ahead = reader_->peek();
    if (!ahead) return failure(ahead.failure());
    return *ahead;
}

void ResponseBody::consume(std::size_t count) {
    if (reader_) reader_->consume(count);
}

Result<std::string, RequestError> ResponseBody::read_up_to(std::size_t limit) {
    std::string body;
    char buffer[kReadBufferSize];
    // Each read asks for no more than the bytes still allowed, so the string never grows past
    // limit; with limit 0 nothing is read at all.
    while (body.size() < limit) {
        auto got = read(buffer, std::min(sizeof buffer, limit - body.size()));
        if (!got) return got.failure();
        if (*got == 0) break;
        body.append(buffer, *got);
    }
    return body;
}

HttpResponse response_after_head(const ResponseHead& head, ResponseReader reader,
                                 std::shared_ptr<CancelHandle> cancel, CancelRegistration registration,
                                 std::uint32_t timeout_seconds) {
    HttpResponse response;
    response.status = head.status;
    response.reason = head.reason;
    // Header names are stored lower-cased by read_response_head, so the lookup uses "location".
    if (const auto location = head.header("location")) response.location = std::string(*location);
    response.body = ResponseBody(make_body_reader(head, std::move(reader)), std::move(cancel),
                                 std::move(registration), timeout_seconds);
    return response;
}

}  // namespace kelvo
