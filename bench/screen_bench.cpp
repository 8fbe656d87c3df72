// Cost of turning a 250x70 screen into terminal output.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "ui/render.h"
#include "ui/screen.h"

namespace {

using kelvo::Color;
using kelvo::CursorPos;
using kelvo::Screen;
using kelvo::Style;

// A frame covers 250 × 70 = 17,500 cells; every benchmark below renders a screen of this size.
constexpr int kWidth = 250;
constexpr int kHeight = 70;

// Every cell a different style: the worst case for a repaint.
Screen busy_screen(int seed) {
    Screen screen(kWidth, kHeight);
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) {
            // The seed moves every cell's number along. With seed 0, cell (row 1, column 3) gets n
            // = 253. Its foreground bytes are then 253, 0 and the low byte of 1771, which is 235.
            // It is not bold (253 is odd, so bold is set), and its letter is 'a' + 253 % 26, which
            // is 't'.
            const int n = r * kWidth + c + seed;
            Style style = Style::colors(Color::rgb(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                                   static_cast<std::uint8_t>(n * 7)),
                                        Color::rgb(static_cast<std::uint8_t>(n * 3), 40, 255));
            // Bold flips on every cell, and underline falls on every third. Neighbouring cells
            // therefore also differ in attributes, not only in colour.
            style.bold = n % 2;
            style.underline = n % 3 == 0;
            kelvo::put_char(screen, c, r, static_cast<char32_t>('a' + n % 26), style);
        }
    }
    return screen;
}

// A page as it usually looks: a few styles, long runs of text.
Screen page_screen() {
    // The constructor takes a screen-wide default style. Rows whose index is divisible by 3 are
    // drawn in the dim style, and the rest with Style{}. Every row's text starts at column 2.
    Screen screen(kWidth, kHeight, Style::colors(Color::rgb_hex(0xe3e4dc), Color::rgb_hex(0x242830)));
    const Style dim = Style::colors(Color::rgb_hex(0x959f9e), Color::rgb_hex(0x242830));
    for (int r = 0; r < kHeight; ++r)
        kelvo::put_text(screen, 2, r, "The quick brown fox jumps over the lazy dog, again and again, line after line.",
                        r % 3 ? Style{} : dim);
    return screen;
}

// The bytes come from the last iteration only. SetBytesProcessed multiplies them by the iteration
// count, which holds because every iteration renders the same frame to the same size.
void report_bytes(benchmark::State& state, std::size_t bytes) {
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_FullRepaintEveryCellStyled(benchmark::State& state) {
    const Screen screen = busy_screen(0);
    // Arg(1) and Arg(0) register two runs, so the same busy frame is timed with true colour on and
    // off.
    const bool true_colour = state.range(0) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A null previous screen and no cursor make this a full repaint with nothing to compare
        // against.
        std::string out = kelvo::render_frame(screen, nullptr, std::nullopt, true_colour);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_FullRepaintEveryCellStyled)->Arg(1)->Arg(0)->ArgName("true_colour")->Unit(benchmark::kMicrosecond);

void BM_FullRepaintPage(benchmark::State& state) {
    const Screen screen = page_screen();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = kelvo::render_frame(screen, nullptr, std::nullopt, false);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_FullRepaintPage)->Unit(benchmark::kMicrosecond);

void BM_OneChangedRow(benchmark::State& state) {
    const Screen before = busy_screen(0);
    // The copy differs from the original only where "one row changed" is written: 15 characters at
    // column 0 of row 35.
    Screen after = before;
    kelvo::put_text(after, 0, 35, "one row changed", Style{});
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Passing the original as the previous frame lets the renderer compare the two screens.
        std::string out = kelvo::render_frame(after, &before, std::nullopt, true);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_OneChangedRow)->Unit(benchmark::kMicrosecond);

void BM_UnchangedFrame(benchmark::State& state) {
    const Screen screen = busy_screen(0);
    const Screen same = screen;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Both screens are identical, so this times the comparison plus the cursor placement at
        // column 10, row 5.
        std::string out = kelvo::render_frame(same, &screen, CursorPos{10, 5}, true);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    report_bytes(state, bytes);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
