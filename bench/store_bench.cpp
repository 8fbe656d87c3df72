// The sessions folder at scale: listing 10,000 chats next to merely reading their files, and
// saving a 10,000-message chat next to writing the same bytes with the safe writer (the ratio is
// printed at the end).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <string>

#include "ratio_reporter.h"
#include "store/chat_file.h"
#include "store/chat_file_check.h"
#include "store/chat_store.h"
#include "store/file_reading.h"
#include "store/safe_write.h"
#include "sample_sessions.h"

namespace kelvo {
namespace {

// The listing benchmarks skip the run when a listing does not return exactly this many chats.
constexpr int kChatCount = 10000;


// A folder of 10,000 chat files of about 5 KB, made once per run.
const std::string& sessions_folder() {
    // As a function-local static, the folder and its 10,000 files are made on the first call only.
    // Every later benchmark in the process reuses them.
    static const bench::RunFolder folder("kelvo-bench-sessions",
                                         [](const std::string& path) { bench::fill_sessions_folder(path, kChatCount); });
    return folder.path();
}

void BM_ListChats(benchmark::State& state) {
    ChatStore store(sessions_folder(), true, false);
    for (auto _ : state) {
        // A fixed "now" timestamp makes every iteration list the folder against the same moment.
        ChatListing listing = store.list("2026-10-21T10:24:00");
        if (listing.chats.size() != kChatCount) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_ListChats)->Unit(benchmark::kMillisecond);

// The same folder listed through its index, once the index is written: the files are looked up,
// none is read.
void BM_ListChatsThroughIndex(benchmark::State& state) {
    const std::string& folder = sessions_folder();
    // The lambda runs once per process, not per run. It lists with the second option set to true,
    // and the timed loop below then lists with it false. The setup must pass the one-second
    // window, so it sleeps 1.1 s first.
    static const bool indexed = [&] {
        // Files changed within a second of a listing are read again, so the index is made after.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        return list_chat_folder(folder, ListingOptions{"2026-10-21T10:24:00", true, {}}).chats.size() == kChatCount;
    }();
    // Timing continues only if the setup listing returned all 10,000 chats.
    if (!indexed) state.SkipWithError("no index");
    for (auto _ : state) {
        ChatListing listing = list_chat_folder(folder, ListingOptions{"2026-10-21T10:24:00", false, {}});
        if (listing.chats.size() != kChatCount) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_ListChatsThroughIndex)->Unit(benchmark::kMillisecond);

// This is the floor the listings are compared with: opening and reading every file in the folder,
// with no parsing.
void BM_ReadChatFilesOnly(benchmark::State& state) {
    const std::string& folder = sessions_folder();
    for (auto _ : state) {
        std::size_t bytes = 0;
        DIR* dir = ::opendir(folder.c_str());
        while (const dirent* entry = ::readdir(dir)) {
            // This skips "." and "..", and with them any other entry whose name starts with a dot.
            if (entry->d_name[0] == '.') continue;
            auto text = read_whole_file(folder + "/" + entry->d_name);
            // A file that cannot be read adds nothing to the total and does not stop the loop.
            if (text) bytes += text->size();
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadChatFilesOnly)->Unit(benchmark::kMillisecond);

// Saves go to their own folder, so the 10,000 files used by the listing benchmarks stay untouched.
const std::string& save_folder() {
    static const bench::RunFolder folder("kelvo-bench-save");
    return folder.path();
}

const Chat& long_chat() {
    // The chat is built once per process and shared by every benchmark that takes long_chat().
    static const Chat chat = bench::sample_chat("long", 10000, 300);
    return chat;
}

void BM_SaveLongChat(benchmark::State& state) {
    ChatStore store(save_folder(), true, true);
    for (auto _ : state) {
        // Each iteration saves the same chat again, replacing the file written by the previous
        // iteration.
        if (!store.save(long_chat())) state.SkipWithError("save failed");
    }
    // write_chat is called after the loop. The byte count it gives therefore adds no time to the
    // measured saves.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * write_chat(long_chat()).size()));
}
BENCHMARK(BM_SaveLongChat)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytesSafely(benchmark::State& state) {
    // The text is serialised once, before timing, so each iteration times only the safe write.
    // That makes it the denominator for the save ratio.
    const std::string bytes = write_chat(long_chat());
    const std::string path = save_folder() + "/plain.json";
    for (auto _ : state) {
        if (!write_file_safely(path, bytes)) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WriteSameBytesSafely)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo


namespace kelvo {
namespace {

void BM_WriteChatText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(write_chat(long_chat()));
}
BENCHMARK(BM_WriteChatText)->Unit(benchmark::kMillisecond);

void BM_ReadChatText(benchmark::State& state) {
    const std::string text = write_chat(long_chat());
    for (auto _ : state) benchmark::DoNotOptimize(read_chat(text, ChatReadOptions{"long", false, "x"}));
}
BENCHMARK(BM_ReadChatText)->Unit(benchmark::kMillisecond);

// The check a save makes before it writes, without building values.
void BM_CheckChatText(benchmark::State& state) {
    const std::string text = write_chat(long_chat());
    for (auto _ : state) {
        // A verdict other than Readable means the written text failed its own check, so the run is
        // skipped.
        if (check_chat_text(text) != ChatTextVerdict::Readable) state.SkipWithError("not readable");
    }
}
BENCHMARK(BM_CheckChatText)->Unit(benchmark::kMillisecond);

void BM_ParseChatText(benchmark::State& state) {
    const std::string text = write_chat(long_chat());
    for (auto _ : state) benchmark::DoNotOptimize(parse(text));
}
BENCHMARK(BM_ParseChatText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Each entry is a label, then the benchmark used as numerator, then the one used as
    // denominator. The ratios are printed after all benchmarks have run.
    kelvo::bench::RatioReporter reporter(
        {{"save of a 10,000-message chat / write_file_safely of its bytes (at most 1.5 wanted)", "BM_SaveLongChat",
          "BM_WriteSameBytesSafely"},
         {"listing 10,000 chats through the index / reading their files only", "BM_ListChatsThroughIndex",
          "BM_ReadChatFilesOnly"},
         {"listing 10,000 chats without the index / reading their files only", "BM_ListChats",
          "BM_ReadChatFilesOnly"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
