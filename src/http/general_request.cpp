/*
 * Sends one HTTP exchange to any URL and hands back status, reason, headers and body.
 * send_general_request splits the URL into an address and a path. For https it writes curl a
 * configuration and reads curl's output. For http it connects a socket, writes the head built here
 * and then the body, and reads from the socket. Both paths read the head with read_response_head
 * and pass the rest to response_after_head, so the returned body owns curl or the socket from then
 * on. Both paths clean header names and values the same way, and both add Accept only when the
 * caller names none.
 */
#include "http/general_request.h"

#include <algorithm>
#include <cerrno>

#include "http/curl_config.h"
#include "http/curl_process.h"
#include "http/exchange_error.h"
#include "http/request_head.h"
#include "http/response_head.h"
#include "http/response_reader.h"
#include "http/socket_connection.h"
#include "product.h"
#include "store/server_address.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::string_view kGeneralSchemeMark = "://";

// A header name or value as sent: control characters gone, and no white space around it.
std::string general_header_part(std::string_view text) {
    // Works one code point at a time, so a multi-byte UTF-8 character is kept or dropped whole;
    // trimming comes after the removal, so "X-A\r\n" becomes "X-A".
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = decode_utf8(text, pos);
        if (!is_control_character(cp)) append_utf8(kept, cp);
    }
    return std::string(trim_white_space(kept));
}

// Compares a name after the same cleaning and lower-casing the sent header gets, so " ACCEPT " in
// the list also stops the default Accept.
bool general_names_accept(const HeaderList& headers) {
    return std::any_of(headers.begin(), headers.end(),
                       [](const auto& header) { return ascii_lower(general_header_part(header.first)) == "accept"; });
}

struct GeneralTarget {
    ServerAddress address;
    std::string path;  // as sent, "/" at least
};

// The address is read as a server's is, from the scheme and the part before the path only, so
// that the path goes out exactly as written (a server's own parse drops a final "/v1" or "/api").
Result<GeneralTarget> general_target(std::string_view url) {
    const std::string_view trimmed = trim_white_space(url);
    const std::size_t mark = trimmed.find(kGeneralSchemeMark);
    if (mark == std::string_view::npos) return fail("The address " + std::string(trimmed) + " has no http:// or https://.");
    const std::size_t slash = trimmed.find('/', mark + kGeneralSchemeMark.size());
    const std::string_view before_path = trimmed.substr(0, slash);
    if (before_path.size() == mark + kGeneralSchemeMark.size()) return fail("The address " + std::string(trimmed) + " has no host name.");
    auto address = parse_server_address(before_path);
    if (!address) return address.failure();
    GeneralTarget target{.address = std::move(*address), .path = "/"};
    if (slash != std::string_view::npos) target.path = std::string(trimmed.substr(slash));
    return target;
}

// The body from response_after_head is moved on as it is, so it still owns the connection or curl
// and the cancel registration; headers are copied from head because HttpResponse keeps only
// status, reason and location.
Result<GeneralResponse, RequestError> general_response(const ResponseHead& head, ResponseReader reader,
                                                       std::shared_ptr<CancelHandle> cancel,
                                                       CancelRegistration registration, std::uint32_t timeout_seconds) {
    HttpResponse plain = response_after_head(head, std::move(reader), std::move(cancel), std::move(registration),
                                             timeout_seconds);
    GeneralResponse response;
    response.status = plain.status;
    response.reason = std::move(plain.reason);
    response.headers = head.headers;
    response.body = std::move(plain.body);
    return response;
}

// The source is made before anything can fail, so every return below releases curl. The kill
// target is registered before the configuration is written, so a cancel during the write already
// reaches curl.
Result<GeneralResponse, RequestError> general_request_through_curl(const GeneralRequest& request,
                                                                   std::shared_ptr<CancelHandle> cancel) {
    Result<StartedCurl> started = start_curl();
    if (!started) return RequestError{started.error(), std::nullopt};
    std::shared_ptr<CurlProcess> process = started->process;
    auto source = std::make_unique<CurlSource>(process, started->output_fd);
    CancelRegistration registration(cancel, cancel->register_target(std::make_unique<CurlKill>(process)));
    // curl reads its whole configuration from standard input ("--config -"), so the input is
    // closed before any output is read.
    process->write_input_and_close(general_curl_config(request));

    ResponseReader reader(std::move(source));
    auto head = read_response_head(reader);
    if (!head) return exchange_failure(head.failure(), *cancel, request.timeout_seconds);
    return general_response(*head, std::move(reader), cancel, std::move(registration), request.timeout_seconds);
}

}  // namespace

// Compares names exactly, and read_response_head stores them lower-cased, so "Content-Type" finds
// nothing and "content-type" finds the first such header.
std::optional<std::string_view> GeneralResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return std::string_view(value);
    }
    return std::nullopt;
}

// The client's own Host, User-Agent, Accept and Connection lines come first; the caller's headers
// follow in list order, and Content-Length comes last.
std::string general_request_head(const GeneralRequest& request, std::string_view host_header, std::string_view path) {
    std::string head;
    head.reserve(256);
    head.append(request.method).append(" ").append(path).append(" HTTP/1.1\r\n");
    head.append("Host: ").append(host_header).append("\r\n");
    head.append("User-Agent: kelvo/").append(kLongVersion).append("\r\n");
    if (!general_names_accept(request.headers)) head.append("Accept: */*\r\n");
    head.append("Connection: close\r\n");
    for (const auto& [name, value] : request.headers) {
        const std::string clean_name = general_header_part(name);
        // A name that cleans to nothing is skipped together with its value, so no line starts with
        // ":".
        if (clean_name.empty()) continue;
        head.append(clean_name).append(": ").append(general_header_part(value)).append("\r\n");
    }
    // A present but empty body still gives "Content-Length: 0"; no body gives no Content-Length at
    // all.
    if (request.body) head.append("Content-Length: ").append(std::to_string(request.body->size())).append("\r\n");
    head.append("\r\n");
    return head;
}

std::string general_curl_config(const GeneralRequest& request) {
    // The same output options as for a model server: the head included, the body raw.
    std::string text = "silent\nshow-error\nno-buffer\nraw\ninclude\nsuppress-connect-headers\n";
    const std::uint32_t timeout = request.timeout_seconds;
    // connect-timeout is the timeout held to 1..10 s: 0 gives 1, 5 gives 5, 30 gives 10.
    text += "connect-timeout = " + std::to_string(timeout == 0 ? 1 : std::min<std::uint32_t>(timeout, 10)) + "\n";
    text += "speed-limit = 1\n";
    // With speed-limit 1, curl stops once it moves under 1 byte per second for this many seconds,
    // which makes speed-time the idle timeout, at least 1 s.
    text += "speed-time = " + std::to_string(std::max<std::uint32_t>(timeout, 1)) + "\n";
    // A header with no value makes curl leave out its own Expect header.
    text += "header = \"Expect:\"\n";
    if (!general_names_accept(request.headers)) text += "header = \"Accept: */*\"\n";
    for (const auto& [name, value] : request.headers) {
        const std::string clean_name = general_header_part(name);
        if (clean_name.empty()) continue;
        text += "header = " + curl_quote(clean_name + ": " + general_header_part(value)) + "\n";
    }
    text += "request = " + curl_quote(request.method) + "\n";
    if (request.body) text += "data-raw = " + curl_quote(*request.body) + "\n";
    // insecure turns off curl's certificate checks.
    if (!request.verify_tls) text += "insecure\n";
    // curl is given the whole trimmed URL and parses it itself, unlike the plain client, which
    // uses the host and path from general_target.
    text += "url = " + curl_quote(std::string(trim_white_space(request.url))) + "\n";
    return text;
}

Result<GeneralResponse, RequestError> send_general_request(const GeneralRequest& request,
                                                           std::shared_ptr<CancelHandle> cancel) {
    // A null cancel gets a fresh handle, so everything below can dereference it.
    if (!cancel) cancel = std::make_shared<CancelHandle>();
    auto target = general_target(request.url);
    if (!target) return RequestError{target.error(), std::nullopt};
    // The https test comes after general_target, so a malformed URL fails the same way on both
    // paths.
    if (target->address.https) return general_request_through_curl(request, cancel);

    auto connected = connect_to_server(target->address, request.timeout_seconds);
    if (!connected) return RequestError{connected.error(), std::nullopt};
    Socket socket = std::move(*connected);
    const auto failed = [&](const ExchangeError& error) -> Result<GeneralResponse, RequestError> {
        return exchange_failure(error, *cancel, request.timeout_seconds);
    };
    // The duplicate descriptor is what the cancel target holds, so a cancel from another thread
    // acts through its own descriptor while the original moves into the reader.
    Socket duplicate = duplicate_socket(socket.fd());
    if (!duplicate.is_open()) return failed(ExchangeError::system(errno));
    CancelRegistration registration(cancel,
                                    cancel->register_target(std::make_unique<SocketDuplicate>(std::move(duplicate))));
    // A cancel set before this point ends the request here, before anything is sent.
    if (cancel->is_cancelled()) return RequestError{kCancelled, std::nullopt};

    auto sent = send_all(socket.fd(), general_request_head(request, host_header_value(target->address), target->path));
    // An empty body is not written; the head already says "Content-Length: 0".
    if (sent.ok() && request.body && !request.body->empty()) sent = send_all(socket.fd(), *request.body);
    if (!sent.ok()) return failed(sent.failure());

    ResponseReader reader(std::make_unique<SocketSource>(std::move(socket)));
    auto head = read_response_head(reader);
    if (!head) return failed(head.failure());
    // The registration moves into the body, so a cancel can still stop the exchange while the body
    // is being read.
    return general_response(*head, std::move(reader), cancel, std::move(registration), request.timeout_seconds);
}

}  // namespace kelvo
