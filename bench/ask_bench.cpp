// `kelvo --ask` for a one-line reply from a loopback server, from the program's start to its exit
// (reading the data file, asking the date program for the local time and writing the chat file
// included), next to `curl -sN` sending the same request to the same server in the same run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backend/dialect.h"
#include "backend/request_body.h"
#include "curl_alone.h"
#include "loopback_server.h"
#include "ratio_reporter.h"
#include "sample_sessions.h"
#include "sys/pipes.h"

namespace {

constexpr kelvo::ApiKind kAskApi = kelvo::ApiKind::OpenAI;
constexpr const char* kAskModel = "bench-model";
constexpr const char* kAskQuestion = "What is the capital of France?";
const std::string kAskReply = "The capital of France is Paris.";

// The whole reply in one streamed piece, as a server answers a short question.
std::string one_line_response() {
    const std::string body =
        "data: {\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"}}]}\n\n"
        "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + kAskReply + "\"}}]}\n\n"
        "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\n"
        "data: [DONE]\n\n";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// The server, and a data file naming it as the active server, for the whole run.
struct AskEndpoint {
    kelvo::bench::LoopbackServer server{one_line_response()};
    kelvo::bench::RunFolder home{"kelvo-ask-bench"};
    std::string data_file = home.path() + "/kelvo.json";

    AskEndpoint() {
        std::ofstream(data_file) << "{\"servers\": [{\"id\": \"loop\", \"name\": \"Loop\", \"url\": \"" << server.url()
                                 << "\", \"api\": \"openai\", \"model\": \"" << kAskModel
                                 << "\"}], \"active_server\": \"loop\"}\n";
    }
};

const AskEndpoint& ask_endpoint() {
    static const auto made = std::make_unique<AskEndpoint>();
    return *made;
}

// Runs `kelvo --ask` with standard input from /dev/null and standard output into a pipe, as in a
// shell pipeline; returns what it printed, or nothing when it failed.
std::optional<std::string> run_ask(const AskEndpoint& endpoint) {
    int output[2];
    if (!kelvo::open_private_pipe(output)) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string args[] = {"kelvo", "--ask", kAskQuestion, "-f", endpoint.data_file};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, KELVO_BENCH_BINARY, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string printed;
    char buffer[4096];
    for (ssize_t got; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) printed.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) break;
    }
    ::close(output[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return printed;
}

void BM_KelvoAsk(benchmark::State& state) {
    const AskEndpoint& endpoint = ask_endpoint();
    for (auto _ : state) {
        const std::optional<std::string> printed = run_ask(endpoint);
        if (printed != kAskReply) return state.SkipWithError("kelvo --ask failed or printed something else");
    }
}

// The same POST with the body kelvo sends: the default instructions and the question.
void BM_CurlSameRequest(benchmark::State& state) {
    const AskEndpoint& endpoint = ask_endpoint();
    const std::vector<kelvo::ChatMessage> messages = {{"system", "You are a helpful assistant."},
                                                      {"user", kAskQuestion}};
    const std::string body =
        kelvo::chat_request_body(kAskApi, kAskModel, messages, kelvo::request_options(kelvo::DataFile{}));
    const std::string url = endpoint.server.url() + kelvo::chat_path(kAskApi);
    for (auto _ : state) {
        if (kelvo::bench::fetch_with_curl_alone(url, body, "-sN") <= 0) {
            return state.SkipWithError("curl failed (is it installed?)");
        }
    }
}

BENCHMARK(BM_KelvoAsk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlSameRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kelvo::bench::RatioReporter reporter(
        {{"kelvo --ask / curl -sN, the same one-line reply (at most 3 wanted)", "BM_KelvoAsk/real_time",
          "BM_CurlSameRequest/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
