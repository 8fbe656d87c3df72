// Failures inside a connected exchange, kept as short technical texts until one routine turns
// them into the sentence the user reads.
#pragma once

#include <cstdint>
#include <string>

#include "http/request_error.h"

namespace kelvo {

class CancelHandle;

struct ExchangeError {
    enum class Kind { System, Protocol, Finished };

    Kind kind = Kind::Protocol;
    int os_error = 0;     // errno, for System
    std::string message;  // "{} (os error {})" for System, the protocol text, or a finished sentence

    static ExchangeError system(int os_error);
    static ExchangeError protocol(std::string text);
    // A message already written for the user (the curl transport words its own).
    static ExchangeError finished(std::string sentence);
};

// The lower-level texts of the HTTP protocol.
inline constexpr const char* kBadStatusLine = "bad HTTP status line";
inline constexpr const char* kHeadersTooLarge = "HTTP headers too large";
inline constexpr const char* kTruncatedHeaders = "truncated HTTP headers";
inline constexpr const char* kClosedWithoutAnswer = "the server closed the connection without answering";
inline constexpr const char* kNotHttp = "the server did not answer with HTTP (check the address and port)";
inline constexpr const char* kLineTooLong = "a line from the server is too long (is this an HTTP server?)";
inline constexpr const char* kBadChunkSize = "bad chunk size from the server";
inline constexpr const char* kTrailersTooLarge = "HTTP trailers too large";
inline constexpr const char* kClosedMidReply = "the connection closed in the middle of a reply";

inline constexpr const char* kCancelled = "Cancelled";

// An operating-system error as it appears inside messages: "{system message} (os error {n})".
std::string os_error_text(int os_error);

// The one place where a failed write or read of an exchange becomes the user's sentence. A set
// cancel flag wins over everything, because then the failure is the cancel's own doing.
// timeout_seconds is the request's timeout; a timeout of 0 still waits 1 s and says so.
RequestError exchange_failure(const ExchangeError& error, const CancelHandle& cancel,
                              std::uint32_t timeout_seconds);

}  // namespace kelvo
