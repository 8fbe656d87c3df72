// A 20 MB streamed reply of short pieces read through send_chat, next to reading the very same
// bytes from the same kind of loopback server with a bare recv loop (the floor). Both dialects,
// each framed as real servers frame it: one chunk per event or line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "backend/http_backend.h"
#include "http/send_request.h"
#include "loopback_server.h"

namespace {

constexpr std::size_t kReplyBytes = 20'000'000;

const char* const kPieces[] = {"The",      " server",  " streams", " one",    " token",  " at",     " a",
                               " time",    ",",        " and",     " the",    " client", " shows",  " it",
                               " at",      " once",    ".\\n\\n",  " \\\"Quoted\\\"", " caf\xc3\xa9",
                               " \xe6\x88\x91\xe6\x98\xaf", " \xf0\x9f\x99\x82", " code:", " `x = 1`"};

std::string chunk_of(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

// Events as OpenAI sends them, each in its own chunk.
std::string openai_response() {
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream; charset=utf-8\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n";
    body += chunk_of(
        "data: {\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
        "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
        "\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"},\"logprobs\":null,"
        "\"finish_reason\":null}],\"usage\":null}\n\n");
    for (std::size_t i = 0; body.size() < kReplyBytes; ++i) {
        const char* piece = kPieces[i % (sizeof kPieces / sizeof kPieces[0])];
        body += chunk_of(
            "data: {\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
            "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
            "\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + std::string(piece) +
            "\"},\"logprobs\":null,\"finish_reason\":null}],\"usage\":null}\n\n");
    }
    body += chunk_of(
        "data: {\"id\":\"chatcmpl-9nhARrdUiJWEMd5plwV1Gc9NCjb9M\",\"object\":\"chat.completion.chunk\","
        "\"created\":1721631035,\"model\":\"gpt-4o-2024-05-13\",\"system_fingerprint\":\"fp_18cc0f1fa0\","
        "\"choices\":[{\"index\":0,\"delta\":{},\"logprobs\":null,\"finish_reason\":\"stop\"}],\"usage\":null}\n\n");
    body += chunk_of("data: [DONE]\n\n");
    return body + "0\r\n\r\n";
}

// Lines as Ollama sends them, each in its own chunk.
std::string ollama_response() {
    std::string body = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::size_t i = 0; body.size() < kReplyBytes; ++i) {
        const char* piece = kPieces[i % (sizeof kPieces / sizeof kPieces[0])];
        body += chunk_of("{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{"
                         "\"role\":\"assistant\",\"content\":\"" + std::string(piece) + "\"},\"done\":false}\n");
    }
    body += chunk_of(
        "{\"model\":\"llama3.1:8b\",\"created_at\":\"2024-08-26T13:14:53.7962491Z\",\"message\":{\"role\":"
        "\"assistant\",\"content\":\"\"},\"done\":true,\"done_reason\":\"stop\",\"total_duration\":4883583458,"
        "\"load_duration\":1334875,\"prompt_eval_count\":26,\"prompt_eval_duration\":342546000,\"eval_count\":282,"
        "\"eval_duration\":4535599000}\n");
    return body + "0\r\n\r\n";
}

const std::string& response_for(kelvo::ApiKind api) {
    static const std::string openai = openai_response();
    static const std::string ollama = ollama_response();
    return api == kelvo::ApiKind::Ollama ? ollama : openai;
}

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

// Prints, after the usual table, each send_chat time over the bare read times of the same run
// (medians when the run has repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                std::string name = run.run_name.str();
                times_[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* dialect : {"OpenAI", "Ollama"}) {
            const std::string chat = std::string("BM_SendChat_") + dialect + "/real_time";
            for (const char* size : {"8192", "65536"}) {
                const std::string bare = std::string("BM_BareRead_") + dialect + "/" + size + "/real_time";
                if (times_.count(chat) && times_.count(bare) && times_[bare] > 0) {
                    std::printf("send_chat %s / bare read of %s bytes: %.2f\n", dialect, size,
                                times_[chat] / times_[bare]);
                }
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
