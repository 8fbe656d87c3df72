// A 20 MB streamed reply of short pieces read through send_chat, next to reading the very same
// bytes from the same kind of loopback server with a bare recv loop (the floor). Both dialects,
// each framed as real servers frame it: one chunk per event or line.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "backend/http_backend.h"
#include "http/send_request.h"
#include "loopback_server.h"
#include "ratio_reporter.h"
#include "streamed_replies.h"

namespace {

using kelvo::bench::response_for;

void send_chat_stream(benchmark::State& state, kelvo::ApiKind api) {
    kelvo::bench::LoopbackServer server(response_for(api));
    kelvo::Server target;
    target.id = "bench";
    target.url = server.url();
    target.api = api;
    const std::vector<kelvo::ChatMessage> messages = {{"user", "Tell me a long story."}};
    const kelvo::HttpBackend backend;
    std::string reply;
    for (auto _ : state) {
        reply.clear();
        auto result = backend.send_chat(target, "bench-model", messages, kelvo::RequestOptions{}, nullptr,
                                        [&](std::string_view piece) { reply += piece; });
        if (!result.ok()) state.SkipWithError(result.error().c_str());
        benchmark::DoNotOptimize(reply.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response_for(api).size()));
    state.counters["reply_chars"] = static_cast<double>(reply.size());
}

void bare_socket_read(benchmark::State& state, kelvo::ApiKind api) {
    kelvo::bench::LoopbackServer server(response_for(api));
    std::vector<char> buffer(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const std::size_t got = kelvo::bench::bare_read(server.port(), buffer.data(), buffer.size());
        if (got != response_for(api).size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response_for(api).size()));
}

// The HTTP client's own reading of the body, without the dialect: its share of send_chat's time.
void body_read(benchmark::State& state, kelvo::ApiKind api) {
    kelvo::bench::LoopbackServer server(response_for(api));
    kelvo::Server target;
    target.url = server.url();
    const auto address = kelvo::parse_server_address(target.url);
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        auto response = kelvo::send_request(target, *address, "POST", "/v1/chat/completions", std::string_view("{}"),
                                            30, nullptr);
        if (!response.ok()) state.SkipWithError(response.error().c_str());
        for (;;) {
            auto got = response->body.read(buffer.data(), buffer.size());
            if (!got.ok() || *got == 0) break;
        }
    }
}

void BM_SendChat_OpenAI(benchmark::State& state) { send_chat_stream(state, kelvo::ApiKind::OpenAI); }
void BM_BareRead_OpenAI(benchmark::State& state) { bare_socket_read(state, kelvo::ApiKind::OpenAI); }
void BM_BodyRead_OpenAI(benchmark::State& state) { body_read(state, kelvo::ApiKind::OpenAI); }
void BM_SendChat_Ollama(benchmark::State& state) { send_chat_stream(state, kelvo::ApiKind::Ollama); }
void BM_BareRead_Ollama(benchmark::State& state) { bare_socket_read(state, kelvo::ApiKind::Ollama); }
void BM_BodyRead_Ollama(benchmark::State& state) { body_read(state, kelvo::ApiKind::Ollama); }

// The bare read with the client's own 8192-byte reads, and with larger ones.
BENCHMARK(BM_SendChat_OpenAI)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareRead_OpenAI)->Arg(8192)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BodyRead_OpenAI)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendChat_Ollama)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareRead_Ollama)->Arg(8192)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BodyRead_Ollama)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Each send_chat time over the bare read times of the same run.
    std::vector<kelvo::bench::RatioReporter::Ratio> ratios;
    for (const std::string dialect : {"OpenAI", "Ollama"}) {
        for (const std::string size : {"8192", "65536"}) {
            ratios.push_back({"send_chat " + dialect + " / bare read of " + size + " bytes",
                              "BM_SendChat_" + dialect + "/real_time",
                              "BM_BareRead_" + dialect + "/" + size + "/real_time"});
        }
    }
    kelvo::bench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
