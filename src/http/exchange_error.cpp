/*
 * Builds the three kinds of exchange failure and turns any of them into the sentence the user
 * reads. exchange_failure decides in a fixed order: the cancel flag first, then the few
 * operating-system errors that get wording of their own, then finished sentences passed on
 * unchanged, and everything else prefixed with "Connection problem: ".
 */
#include "http/exchange_error.h"

#include <algorithm>
#include <cerrno>

#include "http/cancel_handle.h"
#include "text/error_text.h"

namespace kelvo {

ExchangeError ExchangeError::system(int os_error) {
    return ExchangeError{Kind::System, os_error, os_error_text(os_error)};
}

ExchangeError ExchangeError::protocol(std::string text) {
    return ExchangeError{Kind::Protocol, 0, std::move(text)};
}

ExchangeError ExchangeError::finished(std::string sentence) {
    return ExchangeError{Kind::Finished, 0, std::move(sentence)};
}

std::string os_error_text(int os_error) {
    return error_text(os_error) + " (os error " + std::to_string(os_error) + ")";
}

RequestError exchange_failure(const ExchangeError& error, const CancelHandle& cancel,
                              std::uint32_t timeout_seconds) {
    if (cancel.is_cancelled()) return {kCancelled, std::nullopt};
    if (error.kind == ExchangeError::Kind::System) {
        const int code = error.os_error;
        if (code == ECONNREFUSED) {
            return {"Cannot reach the server (connection refused). Check the address, port and network.",
                    std::nullopt};
        }
        // All three are reported as a timeout of the request's own length: timeout_seconds 30
        // reads "nothing for 30 s", and 0 reads "nothing for 1 s".
        if (code == EAGAIN || code == EWOULDBLOCK || code == ETIMEDOUT) {
            const std::uint32_t waited = std::max<std::uint32_t>(timeout_seconds, 1);
            return {"The server sent nothing for " + std::to_string(waited) +
                        " s (timeout). Raise the timeout in Settings for slow models.",
                    std::nullopt};
        }
    }
    // Only Finished messages go out as they are; Protocol texts and any other System error get the
    // prefix below.
    if (error.kind == ExchangeError::Kind::Finished) return {error.message, std::nullopt};
    return {"Connection problem: " + error.message, std::nullopt};
}

}  // namespace kelvo
