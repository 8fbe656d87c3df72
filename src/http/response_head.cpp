/*
 * Reads a response head line by line: the status line, then headers up to the empty line. Interim
 * 1xx heads are skipped until a final head arrives. One running byte total across every head read
 * caps all of them together at kMaxHeadBytes.
 */
#include "http/response_head.h"

#include "text/number_text.h"
#include "text/utf8.h"
#include "text/ascii.h"

namespace kelvo {
namespace {

// 100 to 199 are interim except 101: 100 and 103 are skipped, while 101, 200, 404 and any value
// under 100 end the head.
bool is_final(std::uint16_t status) { return status == 101 || status < 100 || status > 199; }

// Adds one line's bytes to the running total of the head; false once past the limit.
bool count_head_bytes(std::size_t& total, std::size_t line_length) {
    total += line_length;
    return total <= kMaxHeadBytes;
}

}  // namespace

std::optional<std::string_view> ResponseHead::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return std::string_view(value);
    }
    return std::nullopt;
}

Result<StatusLine, ExchangeError> parse_status_line(std::string_view line) {
    const std::size_t space = line.find(' ');
    const std::string_view version = line.substr(0, space);
    // The version is checked before the space, so a first line that is not HTTP at all gets
    // kNotHttp, while "HTTP/1.1" with no space gets kBadStatusLine.
    if (version.size() < 5 || !version.starts_with("HTTP/")) return ExchangeError::protocol(kNotHttp);
    if (space == std::string_view::npos) return ExchangeError::protocol(kBadStatusLine);

    const std::string_view rest = line.substr(space + 1);
    const std::size_t code_end = rest.find(' ');
    // "HTTP/1.1 200 OK" gives status 200 and reason "OK"; "HTTP/1.1 204" gives 204 with an empty
    // reason.
    const auto status = parse_u16_decimal(trim_white_space(rest.substr(0, code_end)));
    if (!status) return ExchangeError::protocol(kBadStatusLine);
    StatusLine parsed;
    parsed.status = *status;
    if (code_end != std::string_view::npos) parsed.reason = std::string(trim_white_space(rest.substr(code_end + 1)));
    return parsed;
}

Result<ResponseHead, ExchangeError> read_response_head(ResponseReader& reader) {
    std::size_t total = 0;
    // Each pass reads one head; the line limits bound the number of passes by the byte total.
    while (true) {
        auto status_line = reader.read_line();
        if (!status_line) return status_line.failure();
        // An empty optional is the end of the stream: before any line it is kClosedWithoutAnswer,
        // after the status line kTruncatedHeaders.
        if (!*status_line) return ExchangeError::protocol(kClosedWithoutAnswer);
        auto parsed = parse_status_line(**status_line);
        if (!parsed) return parsed.failure();
        if (!count_head_bytes(total, (*status_line)->size())) return ExchangeError::protocol(kHeadersTooLarge);

        ResponseHead head;
        head.status = parsed->status;
        head.reason = std::move(parsed->reason);
        while (true) {
            auto line = reader.read_line();
            if (!line) return line.failure();
            if (!*line) return ExchangeError::protocol(kTruncatedHeaders);
            const std::string& text = **line;
            if (text.empty()) break;
            if (!count_head_bytes(total, text.size())) return ExchangeError::protocol(kHeadersTooLarge);
            const std::size_t colon = text.find(':');
            // A line without a colon is skipped, not failed, though its bytes have already been
            // counted toward the limit.
            if (colon == std::string::npos) continue;
            // Names are trimmed and lower-cased and values trimmed; repeated names are all kept in
            // arrival order, and the headers of a skipped interim head go with it.
            head.headers.emplace_back(ascii_lower(trim_white_space(std::string_view(text).substr(0, colon))),
                                      std::string(trim_white_space(std::string_view(text).substr(colon + 1))));
        }
        if (is_final(head.status)) return head;
    }
}

}  // namespace kelvo
