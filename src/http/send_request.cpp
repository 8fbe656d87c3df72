/*
 * Runs one exchange over plain TCP, or hands HTTPS to curl. A duplicate of the socket is
 * registered for cancelling before anything is written; the request head and body are sent, then
 * the response head is read. The reader and the cancel registration then move into the response
 * for the body.
 */
#include "http/send_request.h"

#include <cerrno>

#include "http/curl_transport.h"
#include "http/request_head.h"
#include "http/response_reader.h"
#include "http/socket_connection.h"

namespace kelvo {

Result<HttpResponse, RequestError> send_request(const Server& server, const ServerAddress& address,
                                                std::string_view method, std::string_view api_path,
                                                std::optional<std::string_view> body, std::uint32_t timeout_seconds,
                                                std::shared_ptr<CancelHandle> cancel) {
    // Later steps dereference cancel, so a missing handle is replaced by a fresh one that no other
    // thread can cancel.
    if (!cancel) cancel = std::make_shared<CancelHandle>();
    if (address.https) return send_request_through_curl(server, address, api_path, body, timeout_seconds, cancel);

    auto connected = connect_to_server(address, timeout_seconds);
    if (!connected) return RequestError{connected.error(), std::nullopt};
    Socket socket = std::move(*connected);
    const auto failed = [&](const ExchangeError& error) -> Result<HttpResponse, RequestError> {
        return exchange_failure(error, *cancel, timeout_seconds);
    };

    // Registered before any byte is sent, so a cancel from another thread can shut down the
    // connection while send_all or a read is blocked.
    Socket duplicate = duplicate_socket(socket.fd());
    if (!duplicate.is_open()) return failed(ExchangeError::system(errno));
    CancelRegistration registration(cancel,
                                    cancel->register_target(std::make_unique<SocketDuplicate>(std::move(duplicate))));
    // Checked after registering: a cancel that came earlier found no target to abort, so it is
    // caught here.
    if (cancel->is_cancelled()) return RequestError{kCancelled, std::nullopt};

    const std::optional<std::size_t> body_length =
        body ? std::optional<std::size_t>(body->size()) : std::nullopt;
    auto sent = send_all(socket.fd(), request_head(method, address, api_path, server.api_key, body_length));
    // The body goes out only when the head did; an empty body is given length 0 in the head but no
    // second write.
    if (sent.ok() && body && !body->empty()) sent = send_all(socket.fd(), *body);
    if (!sent.ok()) return failed(sent.failure());

    ResponseReader reader(std::make_unique<SocketSource>(std::move(socket)));
    auto head = read_response_head(reader);
    if (!head) return failed(head.failure());

    // The registration moves along with the reader, so cancelling still works during the body
    // reads.
    return response_after_head(*head, std::move(reader), cancel, std::move(registration), timeout_seconds);
}

}  // namespace kelvo
