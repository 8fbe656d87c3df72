// Speed of wrapping long conversations and of the other per-character text routines.
#include <benchmark/benchmark.h>

#include <string>

#include "text/clean.h"
#include "text/width.h"
#include "text/wrap.h"

namespace {

// About 1 MB of prose in paragraphs, with a little non-ASCII text and the odd run of spaces.
std::string prose() {
    // The 24 entries must match the "% 24" below. Adding a word without changing that number
    // leaves the new word unused.
    static const char* const words[] = {
        "the",    "reply",     "streams", "in",   "word",  "by",          "word", "while",
        "you",    "look",      "caf\xC3\xA9", "elsewhere,", "and", "a", "finished", "\xE4\xB8\xAD\xE6\x96\x87",
        "answer", "out-of-sight", "marks", "its", "tab",  "as",          "unread.", "Servers",
    };
    std::string text;
    text.reserve(1 << 20);
    unsigned n = 1;
    while (text.size() < (1u << 20)) {
        // A linear congruential step from the fixed seed 1 produces the same text on every run, so
        // timings compare from run to run.
        n = n * 1103515245u + 12345u;
        text += words[(n >> 16) % 24];
        const unsigned r = (n >> 8) % 97;
        // r ranges from 0 to 96. The value 0 gives a paragraph break and 1 gives a double space,
        // so each happens about once in 97 words; any other value gives a single space.
        text += r == 0 ? "\n\n" : r == 1 ? "  " : " ";
    }
    return text;
}

void BM_Wrap(benchmark::State& state) {
    const std::string text = prose();
    // The benchmark is registered with widths 80 and 30. The narrower width produces more lines
    // from the same text.
    const std::size_t width = static_cast<std::size_t>(state.range(0));
    std::size_t lines = 0;
    for (auto _ : state) {
        auto out = kelvo::wrap(text, width);
        lines = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The counter reports the line count from the last iteration. Every iteration wraps the same
    // text to the same width, so any iteration would give the same count.
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Wrap)->Arg(80)->Arg(30)->ArgName("width")->Unit(benchmark::kMillisecond);

void BM_TextWidth(benchmark::State& state) {
    const std::string text = prose();
    for (auto _ : state) benchmark::DoNotOptimize(kelvo::text_width(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextWidth)->Unit(benchmark::kMillisecond);

void BM_CleanText(benchmark::State& state) {
    const std::string text = prose();
    for (auto _ : state) {
        std::string out = kelvo::clean_text(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CleanText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
