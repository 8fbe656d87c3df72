// A 20 MB streamed reply over HTTPS read through send_chat, and so through curl as every
// https:// server is, next to the curl program alone fetching the very same response into
// /dev/null. Both go through the same TLS front (socat with a certificate made at run time) to
// the same loopback server, with the same request, in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/dialect.h"
#include "backend/http_backend.h"
#include "backend/request_body.h"
#include "curl_alone.h"
#include "loopback_server.h"
#include "ratio_reporter.h"
#include "streamed_replies.h"
#include "support/tls_front.h"

namespace {

constexpr kelvo::ApiKind kApi = kelvo::ApiKind::OpenAI;

// One loopback server and its TLS front for the whole run, made on first use.
struct HttpsEndpoint {
    kelvo::bench::LoopbackServer server{kelvo::bench::response_for(kApi)};
    kelvo::testing::TlsFront front{server.port()};
};

const HttpsEndpoint& endpoint() {
    static const auto made = std::make_unique<HttpsEndpoint>();
    return *made;
}

const std::vector<kelvo::ChatMessage> kMessages = {{"user", "Tell me a long story."}};
constexpr const char* kNoFront = "socat or openssl is not installed (scripts/setup.sh installs them)";

void BM_SendChat_Https(benchmark::State& state) {
    const HttpsEndpoint& https = endpoint();
    if (!https.front.started()) return state.SkipWithError(kNoFront);
    kelvo::Server target;
    target.id = "bench";
    target.url = https.front.url();
    target.api = kApi;
    target.verify_tls = false;
    const kelvo::HttpBackend backend;
    std::string reply;
    for (auto _ : state) {
        reply.clear();
        auto result = backend.send_chat(target, "bench-model", kMessages, kelvo::RequestOptions{}, nullptr,
                                        [&](std::string_view piece) { reply += piece; });
        if (!result.ok()) return state.SkipWithError(result.error().c_str());
        benchmark::DoNotOptimize(reply.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kelvo::bench::response_for(kApi).size()));
    state.counters["reply_chars"] = static_cast<double>(reply.size());
}

// The same POST to the same path, with the body send_chat sends.
void BM_CurlAlone_Https(benchmark::State& state) {
    const HttpsEndpoint& https = endpoint();
    if (!https.front.started()) return state.SkipWithError(kNoFront);
    const std::string url = https.front.url() + kelvo::chat_path(kApi);
    const std::string body = kelvo::chat_request_body(kApi, "bench-model", kMessages, kelvo::RequestOptions{});
    std::int64_t received = 0;
    for (auto _ : state) {
        received = kelvo::bench::fetch_with_curl_alone(url, body);
        if (received <= 0) return state.SkipWithError("curl failed (is it installed?)");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kelvo::bench::response_for(kApi).size()));
    state.counters["body_bytes"] = static_cast<double>(received);
}

BENCHMARK(BM_SendChat_Https)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlAlone_Https)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kelvo::bench::RatioReporter reporter(
        {{"send_chat over HTTPS / curl alone (at most 2 wanted)", "BM_SendChat_Https/real_time",
          "BM_CurlAlone_Https/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
