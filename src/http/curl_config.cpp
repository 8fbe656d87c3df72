/*
 * Builds the configuration text that curl reads from its standard input for one exchange, quoting
 * each value so that it stays inside its own line. It also turns curl's exit and error output into
 * a sentence for the user, with curl_failure using curl_said to pick curl's own words.
 */
#include "http/curl_config.h"

#include <algorithm>

#include "http/request_head.h"
#include "text/utf8.h"

namespace kelvo {

std::string curl_quote(std::string_view value) {
    std::string out = "\"";
    out.reserve(value.size() + 2);
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\v': out += "\\v"; break;
            // All other bytes, non-ASCII ones included, pass through unchanged.
            default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string curl_config(const Server& server, const ServerAddress& address, std::string_view api_path,
                        std::optional<std::string_view> body, std::uint32_t timeout_seconds) {
    // no-buffer hands on each piece at once, and raw keeps the chunked coding, which is undone
    // here as over plain HTTP: decoded, every chunk would cost one write to the pipe and one read.
    std::string text = "silent\nshow-error\nno-buffer\nraw\ninclude\nsuppress-connect-headers\n";
    // The exchange timeout capped at 10 seconds, or 1 second when the timeout is 0. Example: 30
    // gives 10, 4 gives 4.
    const std::uint32_t connect = timeout_seconds == 0 ? 1 : std::min<std::uint32_t>(timeout_seconds, 10);
    text += "connect-timeout = " + std::to_string(connect) + "\n";
    // Fewer than one byte a second for that long: the same idle timeout as over plain HTTP.
    text += "speed-limit = 1\n";
    // Floored at 1, so a zero timeout never gives curl a zero-second window.
    text += "speed-time = " + std::to_string(std::max<std::uint32_t>(timeout_seconds, 1)) + "\n";
    // An empty Expect header keeps curl from sending Expect: 100-continue before a POST body.
    text += "header = \"Expect:\"\n";
    text += "header = \"Accept: */*\"\n";
    if (body) {
        text += "header = \"Content-Type: application/json\"\n";
        text += "request = \"POST\"\n";
        text += "data-raw = " + curl_quote(*body) + "\n";
    }
    const std::string key = clean_api_key(server.api_key);
    // No Authorization header at all when the cleaned key is empty.
    if (!key.empty()) text += "header = " + curl_quote("Authorization: Bearer " + key) + "\n";
    if (!server.verify_tls) text += "insecure\n";
    // Scheme, authority, the address path and the API path are joined with nothing between them,
    // so any slashes must already be in those parts.
    const std::string url = std::string(address.https ? "https" : "http") + "://" + address.authority + address.path +
                            std::string(api_path);
    text += "url = " + curl_quote(url) + "\n";
    return text;
}

std::string curl_said(std::string_view error_output) {
    std::string_view chosen;
    std::string_view first_not_blank;
    bool have_first = false;
    std::size_t start = 0;
    // The <= lets a last line without a newline still be checked: find then gives npos, end
    // becomes size, and start moves past size, which ends the loop.
    while (start <= error_output.size()) {
        const std::size_t end = std::min(error_output.find('\n', start), error_output.size());
        const std::string_view line = error_output.substr(start, end - start);
        const std::size_t text = line.find_first_not_of(' ');
        // Leading spaces are skipped only for this test; the whole line is kept.
        if (text != std::string_view::npos && line.substr(text).starts_with("curl:")) {
            chosen = line;
            break;
        }
        if (!have_first && !trim_white_space(line).empty()) {
            first_not_blank = line;
            have_first = true;
        }
        start = end + 1;
    }
    if (chosen.empty()) chosen = first_not_blank;
    std::string_view said = trim_white_space(chosen);
    while (said.starts_with("curl:")) said = trim_white_space(said.substr(5));
    if (said.starts_with('(')) {
        const std::size_t close = said.find(')');
        // An unclosed parenthesis leaves no words at all.
        said = close == std::string_view::npos ? std::string_view() : trim_white_space(said.substr(close + 1));
    }
    return std::string(said);
}

std::optional<std::string> curl_failure(bool exited_normally, int exit_status, std::string_view error_output) {
    if (exited_normally && exit_status == 0) return std::nullopt;
    const std::string said = curl_said(error_output);
    // A process that did not exit normally is reported this way whatever its status.
    if (!exited_normally) return "curl was stopped: " + said;
    switch (exit_status) {
        case 28: return "The server sent nothing for too long (timeout): " + said;
        case 35:
        case 51:
        case 58:
        case 60:
        case 77:
        case 83:
            return "HTTPS certificate problem. If this server uses a self-signed certificate, turn off \"Check "
                   "certificate\" for it (Servers page, then e). curl said: " +
                   said;
        case 6:
        case 7: return "Cannot reach the server (" + said + "). Check the address, port and network.";
        default:
            // Only this message puts "no details" in place of empty words; the others may end with
            // nothing after them.
            return "curl failed (exit " + std::to_string(exit_status) + "): " + (said.empty() ? "no details" : said);
    }
}

}  // namespace kelvo
