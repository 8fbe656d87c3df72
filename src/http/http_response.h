// The result of one successful exchange: the final status and a reader for the body that owns
// the connection (or the curl process) and releases it when dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "http/body_reader.h"
#include "http/cancel_handle.h"
#include "http/request_error.h"
#include "http/response_head.h"
#include "http/response_reader.h"
#include "result.h"

namespace kelvo {

class ResponseBody {
public:
    ResponseBody() = default;  // an empty body
    ResponseBody(std::unique_ptr<BodyReader> reader, std::shared_ptr<CancelHandle> cancel,
                 CancelRegistration registration, std::uint32_t timeout_seconds);
    ResponseBody(ResponseBody&&) noexcept = default;
    ResponseBody& operator=(ResponseBody&&) noexcept;
    ~ResponseBody();

    // Up to size bytes of the body as soon as any arrive (a streamed reply is handed on piece by
    // piece, never held back until the end); 0 at the end of the body. A failure is the user's
    // sentence ("Cancelled" once the request was cancelled).
    Result<std::size_t, RequestError> read(char* buffer, std::size_t size);

    // The next body bytes where they lie in the connection's buffer, for reading them without a
    // copy (waiting for some when none are there); empty at the end of the body. consume takes
    // what was used of them; it moves no bytes, so the view stays valid until the next read or
    // peek. A failure is the user's sentence, as for read.
    Result<std::string_view, RequestError> peek();
    void consume(std::size_t count);

    // The body up to limit bytes; whatever follows is left unread.
    Result<std::string, RequestError> read_up_to(std::size_t limit);

private:
    void release();
    RequestError failure(const ExchangeError& error) const;

    // Members are released in reverse order: the cancel slot first, then the connection.
    std::unique_ptr<BodyReader> reader_;
    std::shared_ptr<CancelHandle> cancel_;
    CancelRegistration registration_;
    std::uint32_t timeout_seconds_ = 0;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::string reason;
    std::optional<std::string> location;
    ResponseBody body;
};

// The response whose head was just read: its status, reason and location, and the body that
// follows in the reader, its chunked coding undone when the head names it.
HttpResponse response_after_head(const ResponseHead& head, ResponseReader reader,
                                 std::shared_ptr<CancelHandle> cancel, CancelRegistration registration,
                                 std::uint32_t timeout_seconds);

}  // namespace kelvo
