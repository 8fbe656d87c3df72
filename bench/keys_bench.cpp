// How fast a large bracketed paste goes through the input decoder.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "keys/input_decoder.h"

namespace {

// 8 MiB of typical pasted text: lines of code with CR LF endings and some non-ASCII.
std::string paste_bytes() {
    const std::string line = "    for (int i = 0; i < count; ++i) total += values[i]; // \xc3\xa9t\xc3\xa9\r\n";
    std::string body;
    while (body.size() + line.size() <= kelvo::kPasteLimit) body += line;
    body.append(kelvo::kPasteLimit - body.size(), 'x');
    return std::string(kelvo::kPasteStart) + body + std::string(kelvo::kPasteEnd);
}

void BM_PasteWhole(benchmark::State& state) {
    const std::string input = paste_bytes();
    for (auto _ : state) {
        kelvo::InputDecoder decoder;
        auto events = kelvo::decode_input(decoder, input);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_PasteWhole)->Unit(benchmark::kMillisecond);

// The same paste in reads of the keyboard reader's size.
void BM_PasteInReads(benchmark::State& state) {
    const std::string input = paste_bytes();
    const std::string_view view = input;
    for (auto _ : state) {
        kelvo::InputDecoder decoder;
        std::size_t events = 0;
        for (std::size_t i = 0; i < view.size(); i += 4096) {
            events += kelvo::decode_input(decoder, view.substr(i, 4096)).size();
        }
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_PasteInReads)->Unit(benchmark::kMillisecond);

// Ordinary typing: keys and escape sequences mixed.
void BM_Typing(benchmark::State& state) {
    std::string input;
    while (input.size() < 64 * 1024) input += "hello \x1b[A\x1b[1;5C\xc3\xa9\r\x1b[<0;10;5M\x1b[<0;10;5m";
    for (auto _ : state) {
        kelvo::InputDecoder decoder;
        auto events = kelvo::decode_input(decoder, input);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_Typing);

}  // namespace

BENCHMARK_MAIN();
