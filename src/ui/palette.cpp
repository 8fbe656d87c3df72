/*
 * Maps a 24-bit colour to the nearest xterm palette entry by trying two candidates: the nearest
 * point of the 6x6x6 colour cube and the nearest step of the 24-step grey ramp. Each is measured
 * by squared distance, and the nearer one is returned.
 */
#include "ui/palette.h"

#include <algorithm>
#include <array>

namespace kelvo {
namespace {

// The six component values the cube uses, one per level.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int abs_diff(int a, int b) { return a > b ? a - b : b - a; }

// For each component value, the index of the nearest cube level (the lower one on a tie).
constexpr std::array<std::uint8_t, 256> make_level_table() {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            // Distances are compared strictly, so a tie keeps the lower level: 115 is 20 from both
            // 95 and 135 and maps to index 1.
            const int d = kCubeLevels[i] > v ? kCubeLevels[i] - v : v - kCubeLevels[i];
            const int bd = kCubeLevels[best] > v ? kCubeLevels[best] - v : v - kCubeLevels[best];
            if (d < bd) best = i;
        }
        table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(best);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kNearestLevel = make_level_table();

int squared_distance(int r1, int g1, int b1, int r2, int g2, int b2) {
    const int dr = abs_diff(r1, r2), dg = abs_diff(g1, g2), db = abs_diff(b1, b2);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

std::uint8_t nearest_palette_index(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const int ri = kNearestLevel[red], gi = kNearestLevel[green], bi = kNearestLevel[blue];
    const int cube_index = 16 + 36 * ri + 6 * gi + bi;
    const int cube_distance =
        squared_distance(red, green, blue, kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi]);

    const int average = (red + green + blue) / 3;
    // The ramp runs 8, 18, ... 238. Example: (128, 128, 128) gives step 12 and grey 128 at
    // distance 0, while the cube's nearest point (135, 135, 135) is 147 away, so the result is 232
    // + 12 = 244.
    const int step = average < 3 ? 0 : std::min((average - 3) / 10, 23);
    const int grey = 8 + 10 * step;
    const int grey_distance = squared_distance(red, green, blue, grey, grey, grey);

    // On equal distances the cube entry wins.
    return static_cast<std::uint8_t>(grey_distance < cube_distance ? 232 + step : cube_index);
}

}  // namespace kelvo
