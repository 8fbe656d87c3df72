#include "http/curl_transport.h"

#include "http/curl_config.h"
#include "http/curl_process.h"
#include "http/exchange_error.h"
#include "http/response_head.h"
#include "http/response_reader.h"

namespace kelvo {

Result<HttpResponse, RequestError> send_request_through_curl(const Server& server, const ServerAddress& address,
                                                             std::string_view api_path,
                                                             std::optional<std::string_view> body,
                                                             std::uint32_t timeout_seconds,
                                                             std::shared_ptr<CancelHandle> cancel) {
    Result<StartedCurl> started = start_curl();
    if (!started) return RequestError{started.error(), std::nullopt};
    std::shared_ptr<CurlProcess> process = started->process;
    // From here the source owns curl: however the exchange ends, dropping it releases curl.
    auto source = std::make_unique<CurlSource>(process, started->output_fd);
    // An already cancelled handle kills curl at once.
    CancelRegistration registration(cancel, cancel->register_target(std::make_unique<CurlKill>(process)));
    process->write_input_and_close(curl_config(server, address, api_path, body, timeout_seconds));

    ResponseReader reader(std::move(source));
    auto head = read_response_head(reader);
    if (!head) return exchange_failure(head.failure(), *cancel, timeout_seconds);

    // curl hands over the body as the server framed it (raw): chunks are undone here.
    return response_after_head(*head, std::move(reader), cancel, std::move(registration), timeout_seconds);
}

}  // namespace kelvo
