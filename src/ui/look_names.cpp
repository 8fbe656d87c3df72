/*
 * Holds the fixed table of fifteen looks, indexed by look number, and a short alias table that
 * maps extra names onto entries of it. Names are resolved by searching the looks first and the
 * aliases second, so a look's own name always wins over an alias with the same spelling. The list
 * function walks the same table, so its order is the look numbers' order.
 */
#include "ui/look_names.h"
#include "text/ascii.h"

#include <array>

#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::array<LookInfo, kLookCount> kLooks{{
    {"full", "Full color", "Your terminal's own colors; cyan headings. The default."},
    {"teal", "Blue/teal", "Blue and teal throughout. Warnings stay yellow and red."},
    {"winter", "Winter", "Cold slate with frost and ice blue: the coolest."},
    {"harbor", "Harbor", "Muted navy and sea blue, dark and cool."},
    {"dusk", "Dusk", "Muted violet and lavender: dark and cool."},
    {"wendle", "Wendle", "The Loomwright palette: beige on slate, sage headings."},
    {"spring", "Spring", "Dark green, new-leaf green, a touch of blossom pink."},
    {"autumn", "Autumn", "Brown, rust and gold: dark and warm."},
    {"ember", "Ember", "Charcoal with brick, copper and coral: dark and warm."},
    {"samhain", "Samhain", "Halloween: pumpkin and candle gold on near-black. The warmest."},
    {"white", "Mono white", "Your terminal's own text color; bold, dim and reverse do the rest."},
    {"green", "Mono green", "Green on black in three brightnesses, like a phosphor screen."},
    {"amber", "Mono amber", "Amber on black in three brightnesses, like a phosphor screen."},
    {"classic-dark", "Classic dark", "The dark blue theme quillet had."},
    {"classic-light", "Classic light", "The light theme quillet had, for bright rooms."},
}};

struct LookAlias {
    const char* name;
    int look;
};
// The numbers are indexes into kLooks: 14 is classic-light, 1 is teal and 13 is classic-dark.
constexpr std::array<LookAlias, 4> kAliases{{{"light", 14}, {"paper", 14}, {"blue", 1}, {"dark", 13}}};

}  // namespace

// at() throws std::out_of_range for a look outside 0 to 14.
const LookInfo& look_info(int look) { return kLooks.at(static_cast<std::size_t>(look)); }

// Comparison ignores ASCII case only; an empty or all-space text matches no name and gives
// nullopt.
std::optional<int> look_by_name(std::string_view text) {
    const std::string_view wanted = trim_white_space(text);
    for (int i = 0; i < kLookCount; ++i) {
        if (equals_ignoring_ascii_case(wanted, kLooks[static_cast<std::size_t>(i)].name)) return i;
    }
    for (const LookAlias& alias : kAliases) {
        if (equals_ignoring_ascii_case(wanted, alias.name)) return alias.look;
    }
    return std::nullopt;
}

std::string look_name_list() {
    std::string list;
    for (const LookInfo& look : kLooks) {
        // A separator goes before every name but the first.
        if (!list.empty()) list += ", ";
        list += look.name;
    }
    return list;
}

}  // namespace kelvo
