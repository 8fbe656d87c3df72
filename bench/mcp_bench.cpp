// Kelvo's tool-server client against server-everything over standard input and output: starting
// the server, initializing it and listing its tools, and one `echo` call. Beside each, the same
// exchange driven by bench/mcp_reference.mjs, a minimal node client writing the same JSON-RPC
// lines to the same server, timed in the same run. Both sides time only the exchange (each
// measures its own), so node's start-up of the yardstick itself is not counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "mcp/tool_connection.h"
#include "ratio_reporter.h"

// The current environment, handed to posix_spawnp so that node sees the same PATH and variables.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Built from macros supplied by the build; every benchmark checks this path exists before it runs.
const std::string kEverything =
    std::string(KELVO_MCP_SERVERS_DIR) + "/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
const std::string kReference = std::string(KELVO_BENCH_DIR) + "/mcp_reference.mjs";
constexpr const char* kNotInstalled = "server-everything is not installed: run scripts/setup.sh bench";

// A fresh description on each call, running node on the server script with the stdio argument.
kelvo::ToolServer everything() {
    kelvo::ToolServer server;
    server.id = "everything";
    server.name = "Everything";
    server.command = {"node", kEverything, "stdio"};
    return server;
}

// The node yardstick, started once for the run: a command goes in, its time in milliseconds
// comes out.
class Reference {
public:
    // Two pipes: input carries commands to node's stdin and output carries its answers from
    // stdout. The child keeps dup2 copies and closes the parent's ends, and the parent then closes
    // the child's ends.
    Reference() {
        int input[2];
        int output[2];
        // If a pipe fails, pid_, to_ and from_ stay -1, so run returns -1 and the destructor does
        // nothing.
        if (::pipe(input) != 0 || ::pipe(output) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::string node = "node";
        std::string script = kReference;
        std::string entry = kEverything;
        char* argv[] = {node.data(), script.data(), entry.data(), nullptr};
        // posix_spawnp searches PATH for node. If it fails, pid_ is -1 while to_ and from_ are
        // still set below; run refuses because of pid_.
        if (::posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        to_ = input[1];
        from_ = output[0];
    }
    // to_ is closed before waitpid so that node sees end of file on its input; waitpid then blocks
    // until node exits.
    ~Reference() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    // Milliseconds, or a negative number when the yardstick failed.
    double run(const std::string& command) {
        // One command per line and one answer line back, holding a time in milliseconds as text;
        // for example, "12.5" gives 12.5.
        const std::string line = command + "\n";
        if (pid_ <= 0 || ::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return -1;
        std::string answer;
        char c = 0;
        while (::read(from_, &c, 1) == 1 && c != '\n') answer += c;
        return answer.empty() ? -1 : std::stod(answer);
    }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
};

// Made on first use by a Reference case and kept for the rest of the run, so node starts once. Its
// destructor runs at exit.
Reference& reference() {
    static const auto made = std::make_unique<Reference>();
    return *made;
}

// Each iteration starts a new server process, so start-up, initialize and the tool list are all
// timed. stop comes after SetIterationTime and is not counted.
void BM_Kelvo_StartAndList(benchmark::State& state) {
    if (!std::filesystem::exists(kEverything)) return state.SkipWithError(kNotInstalled);
    std::size_t tools = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        kelvo::ToolConnection server(everything());
        const kelvo::Status started = server.start(30s, nullptr);
        if (!started) return state.SkipWithError(started.error().c_str());
        const auto listed = server.list_tools(30s, nullptr);
        if (!listed) return state.SkipWithError(listed.error().c_str());
        // With manual time, only this span counts toward the reported time.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        tools = listed->size();
        server.stop();
    }
    // The tool count from the last iteration, shown as a column to confirm the list arrived.
    state.counters["tools"] = static_cast<double>(tools);
}

void BM_Reference_StartAndList(benchmark::State& state) {
    if (!std::filesystem::exists(kEverything)) return state.SkipWithError(kNotInstalled);
    for (auto _ : state) {
        const double ms = reference().run("start-list");
        if (ms < 0) return state.SkipWithError("the node yardstick failed");
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_Kelvo_Echo(benchmark::State& state) {
    if (!std::filesystem::exists(kEverything)) return state.SkipWithError(kNotInstalled);
    // One server serves all 500 iterations and is started outside the loop, so only the call is
    // timed.
    kelvo::ToolConnection server(everything());
    const kelvo::Status started = server.start(30s, nullptr);
    if (!started) return state.SkipWithError(started.error().c_str());
    const kelvo::JsonValue arguments = kelvo::JsonValue::object({{"message", "hi"}});
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        const auto said = server.call_tool("echo", arguments, 30s, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        // Checked after the time is taken, so the comparison is outside the measured span; a
        // missing or wrong reply ends the case.
        if (!said || said->text != "Echo: hi") return state.SkipWithError("the echo call failed");
    }
}

void BM_Reference_Echo(benchmark::State& state) {
    if (!std::filesystem::exists(kEverything)) return state.SkipWithError(kNotInstalled);
    for (auto _ : state) {
        const double ms = reference().run("echo");
        if (ms < 0) return state.SkipWithError("the node yardstick failed");
        state.SetIterationTime(ms / 1000.0);
    }
}

// Fixed counts keep process starts to 8 and give both sides equal runs. The names these produce,
// ending in /iterations:N/manual_time, are what main's ratios look up.
BENCHMARK(BM_Kelvo_StartAndList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_Reference_StartAndList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_Kelvo_Echo)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);
BENCHMARK(BM_Reference_Echo)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    // Each ratio divides the Kelvo case's real time by the yardstick's. The names must match the
    // registrations exactly, or that ratio is silently not printed.
    kelvo::bench::RatioReporter reporter({
        {"start, initialize and list tools: Kelvo / node yardstick", "BM_Kelvo_StartAndList/iterations:8/manual_time",
         "BM_Reference_StartAndList/iterations:8/manual_time"},
        {"one echo call: Kelvo / node yardstick", "BM_Kelvo_Echo/iterations:500/manual_time",
         "BM_Reference_Echo/iterations:500/manual_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
