// Start-up with many saved chats: `kelvo -d -p sessions` from start to the printed page, next to
// listing the same sessions folder alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sample_sessions.h"
#include "store/chat_store.h"

namespace kelvo {
namespace {

constexpr int kChatCount = 10000;

// A home folder whose data file keeps 10,000 chats in its sessions folder.
const std::string& home_folder() {
    static const bench::RunFolder home("kelvo-bench-home", [](const std::string& path) {
        const std::string data = path + "/.local/share/kelvo";
        std::filesystem::create_directories(data + "/sessions");
        bench::fill_sessions_folder(data + "/sessions", kChatCount);
    });
    return home.path();
}

int run_dump(const std::string& home) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, STDIN_FILENO);
        ::dup2(null_fd, STDOUT_FILENO);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("KELVO_FILE");
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::execl(KELVO_BENCH_BINARY, "kelvo", "-d", "-p", "sessions", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_DumpSessionsPage(benchmark::State& state) {
    const std::string& home = home_folder();
    for (auto _ : state) {
        if (run_dump(home) != 0) state.SkipWithError("kelvo -d failed");
    }
}
BENCHMARK(BM_DumpSessionsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListSessionsOnly(benchmark::State& state) {
    ChatStore store(home_folder() + "/.local/share/kelvo/sessions", true, false);
    for (auto _ : state) benchmark::DoNotOptimize(store.list("2026-10-21T10:24:00"));
}
BENCHMARK(BM_ListSessionsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
