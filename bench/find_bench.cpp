// Finding a word in every saved chat, next to `grep -rliF` of the same word in the same folder,
// in the same run: 10,000 chats of about 5 KB, and 100,000 to show how it scales. A rare word is
// in one chat of a hundred; a common one is in every message of every chat, where the search
// stops at the most matches it keeps. "first_ms" is the time until the first results are ready
// to show; the target is at most three times grep until the last result, and the first results
// within 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "jobs/chat_search_job.h"
#include "ratio_reporter.h"
#include "sample_sessions.h"
#include "store/chat_file.h"

namespace kelvo {
namespace {

constexpr const char* kNow = "2026-10-21T10:24:00";
constexpr const char* kRareWord = "Zeppelin";
constexpr const char* kCommonWord = "weather";

// Written straight to files: the safe-write routine's syncs would make filling 100,000 files slow,
// and only reading is measured.
void fill_folder(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "chat%06d", i);
        Chat chat = bench::sample_chat(id, 8, 560);
        if (i % 100 == 0) chat.messages[3].content += " We flew there by zeppelin.";
        std::ofstream(folder + "/" + id + ".json") << write_chat(chat);
    }
}

const std::string& sessions_folder(int count) {
    static std::map<int, std::unique_ptr<bench::RunFolder>> folders;
    std::unique_ptr<bench::RunFolder>& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<bench::RunFolder>("kelvo-bench-find",
                                                    [&](const std::string& path) { fill_folder(path, count); });
    }
    return folder->path();
}

// The request as the application makes it: the listed ids, newest first.
ChatSearchRequest search_request(int count, const char* word) {
    const std::string& folder = sessions_folder(count);
    ChatSearchRequest request;
    request.text = word;
    request.store = ChatStore(folder, true, false);
    for (int i = count - 1; i >= 0; --i) {
        char id[16];
        std::snprintf(id, sizeof id, "chat%06d", i);
        request.chat_ids.push_back(id);
    }
    request.now = kNow;
    return request;
}

void find_word(benchmark::State& state, const char* word, std::size_t expected) {
    const int count = static_cast<int>(state.range(0));
    const ChatSearchRequest request = search_request(count, word);
    double first_total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t hits = 0;
        bool first = true;
        run_chat_search(request, [&](ChatSearchFound found) {
            if (first && !found.hits.empty()) {
                first_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                first = false;
            }
            hits += found.hits.size();
        });
        if (hits != expected) state.SkipWithError("wrong number of matches");
    }
    state.counters["first_ms"] = benchmark::Counter(first_total / static_cast<double>(state.iterations()));
}

void BM_FindRareWord(benchmark::State& state) {
    find_word(state, kRareWord, static_cast<std::size_t>(state.range(0) / 100));
}
BENCHMARK(BM_FindRareWord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindCommonWord(benchmark::State& state) { find_word(state, kCommonWord, kMaxSearchHits); }
BENCHMARK(BM_FindCommonWord)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void grep_word(benchmark::State& state, const char* word) {
    const std::string command =
        std::string("grep -rliF '") + word + "' '" + sessions_folder(static_cast<int>(state.range(0))) + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("grep failed");
    }
}

void BM_GrepRareWord(benchmark::State& state) { grep_word(state, kRareWord); }
BENCHMARK(BM_GrepRareWord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrepCommonWord(benchmark::State& state) { grep_word(state, kCommonWord); }
BENCHMARK(BM_GrepCommonWord)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kelvo::bench::RatioReporter reporter({
        {"rare word, 10,000 chats, search over grep", "BM_FindRareWord/10000/real_time", "BM_GrepRareWord/10000/real_time"},
        {"rare word, 100,000 chats, search over grep", "BM_FindRareWord/100000/real_time",
         "BM_GrepRareWord/100000/real_time"},
        {"common word, 10,000 chats, search over grep", "BM_FindCommonWord/10000/real_time",
         "BM_GrepCommonWord/10000/real_time"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
