// The Summary count over a sessions folder of 10,000 chats, next to listing the same folder (what
// start-up and the Sessions page do). The count reads the newest 2,000 files only; the target is
// that it costs at most twice the listing. Counting all 10,000 shows the cost without the limit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "jobs/summary_count.h"
#include "store/chat_store.h"
#include "sample_sessions.h"

namespace kelvo {
namespace {

constexpr int kChatCount = 10000;
constexpr const char* kNow = "2026-10-21T10:24:00";

const std::string& sessions_folder() {
    static const bench::RunFolder folder("kelvo-bench-summary",
                                         [](const std::string& path) { bench::fill_sessions_folder(path, kChatCount); });
    return folder.path();
}

void BM_ListSavedChats(benchmark::State& state) {
    ChatStore store(sessions_folder(), true, false);
    for (auto _ : state) {
        ChatListing listing = store.list(kNow);
        if (listing.chats.size() != kChatCount) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_ListSavedChats)->Unit(benchmark::kMillisecond);

// The request as the application makes it: the listed ids, newest first.
SummaryCountRequest count_request(std::size_t limit) {
    ChatStore store(sessions_folder(), true, false);
    SummaryCountRequest request{SummarySource{}, store, kNow, 1};
    for (const ChatSummary& chat : store.list(kNow).chats) request.source.chat_ids.push_back(chat.id);
    request.source.server_names = {{"local", "Local Ollama"}};
    request.source.limit = limit;
    return request;
}

void BM_CountSummary(benchmark::State& state) {
    const SummaryCountRequest request = count_request(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        SummaryFigures figures = run_summary_count(request);
        if (figures.counted != static_cast<std::uint64_t>(state.range(0))) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_CountSummary)->Arg(kMaxCountedChats)->Arg(kChatCount)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
