// A long streamed reply as the user meets it: `kelvo -d -k "i text:go Enter wait"` against a
// loopback server that streams about 311,000 pieces (2 MB of text), from start to the printed
// page, next to `curl -sN` fetching the very same response into /dev/null (and plain `curl -s`,
// which buffers its output and so is spared a write per piece). Both dialects.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/dialect.h"
#include "backend/request_body.h"
#include "curl_alone.h"
#include "loopback_server.h"
#include "ratio_reporter.h"
#include "reply_pieces.h"
#include "sample_sessions.h"
#include "store/identifiers.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

using bench::pieces_response_for;

// The status line once the whole reply is in: "Done in {}s, {} characters."
std::string done_text() {
    std::string text;
    for (std::size_t i = 0; i < bench::kReplyPieceCount; ++i) {
        const std::string piece = bench::piece_text(i);
        for (std::size_t k = 0; k < piece.size(); ++k) {
            if (piece[k] == '\\' && k + 1 < piece.size()) {
                ++k;
                text += piece[k] == 'n' ? '\n' : piece[k];
            } else {
                text += piece[k];
            }
        }
    }
    std::string done = " ";
    done += std::to_string(count_characters(trim_white_space_end(text)));
    done += " characters.";
    return done;
}

// A private home whose data file names the loopback server as its only server, with a model.
std::string make_home(const std::string& url, ApiKind api) {
    const std::string home = bench::temporary_folder("kelvo-bench-stream");
    const std::string data = "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"" +
                             std::string(api == ApiKind::Ollama ? "ollama" : "openai") + "\", \"url\": \"" + url +
                             "\", \"model\": \"bench-model\"}], \"active_server\": \"lab\"}\n";
    std::ofstream(home + "/kelvo.json") << data;
    return home;
}

// Runs the dump and returns what it printed, or "" when it did not exit with status 0.
std::string run_dump(const std::string& home) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("KELVO_NO_SPLASH", "1", 1);
        for (const char* name : {"KELVO_FILE", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) ::unsetenv(name);
        const std::string data = home + "/kelvo.json";
        ::execl(KELVO_BENCH_BINARY, "kelvo", "-d", "-s", "100x30", "-k", "i text:go Enter wait", data.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) printed.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? printed : std::string();
}

void dump_stream(benchmark::State& state, ApiKind api) {
    const std::string& response = pieces_response_for(api);
    bench::LoopbackServer server(response, bench::model_list_response(api));
    const std::string home = make_home(server.url(), api);
    static const std::string done = done_text();
    for (auto _ : state) {
        const std::string printed = run_dump(home);
        if (printed.find(done) == std::string::npos) {
            state.SkipWithError(("the reply did not arrive whole: " + printed).c_str());
            break;
        }
    }
    std::filesystem::remove_all(home);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response.size()));
    state.counters["response_MB"] = static_cast<double>(response.size()) / 1e6;
}

// The same POST, with the body the program sends. -N (no buffering) is how one watches a stream;
// plain -s buffers its writes, a stricter floor.
void curl_stream(benchmark::State& state, ApiKind api, const char* flags) {
    const std::string& response = pieces_response_for(api);
    bench::LoopbackServer server(response, bench::model_list_response(api));
    const std::vector<ChatMessage> messages = {{"system", "You are a helpful assistant."}, {"user", "go"}};
    const std::string body = chat_request_body(api, "bench-model", messages, RequestOptions{});
    const std::string url = server.url() + chat_path(api);
    std::int64_t received = 0;
    for (auto _ : state) {
        received = bench::fetch_with_curl_alone(url, body, flags);
        if (received <= 0) {
            state.SkipWithError("curl failed (is it installed?)");
            break;
        }
    }
    state.counters["body_MB"] = static_cast<double>(received) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * response.size()));
}

void BM_DumpStream_OpenAI(benchmark::State& state) { dump_stream(state, ApiKind::OpenAI); }
void BM_CurlStream_OpenAI(benchmark::State& state) { curl_stream(state, ApiKind::OpenAI, "-sN"); }
void BM_CurlBuffered_OpenAI(benchmark::State& state) { curl_stream(state, ApiKind::OpenAI, "-s"); }
void BM_DumpStream_Ollama(benchmark::State& state) { dump_stream(state, ApiKind::Ollama); }
void BM_CurlStream_Ollama(benchmark::State& state) { curl_stream(state, ApiKind::Ollama, "-sN"); }
void BM_CurlBuffered_Ollama(benchmark::State& state) { curl_stream(state, ApiKind::Ollama, "-s"); }

BENCHMARK(BM_DumpStream_OpenAI)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlStream_OpenAI)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlBuffered_OpenAI)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DumpStream_Ollama)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlStream_Ollama)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlBuffered_Ollama)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace kelvo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<kelvo::bench::RatioReporter::Ratio> ratios;
    for (const std::string dialect : {"OpenAI", "Ollama"}) {
        const std::string dump = "BM_DumpStream_" + dialect + "/iterations:5/real_time";
        ratios.push_back({"kelvo -d " + dialect + " stream / curl -sN (at most 3 wanted)", dump,
                          "BM_CurlStream_" + dialect + "/iterations:5/real_time"});
        ratios.push_back({"kelvo -d " + dialect + " stream / curl -s, buffered", dump,
                          "BM_CurlBuffered_" + dialect + "/iterations:5/real_time"});
    }
    kelvo::bench::RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
