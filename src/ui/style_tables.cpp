// The style of every role in every look, worked out once at compile time.
#include <array>
#include <string_view>

#include "ui/look.h"

namespace kelvo {
namespace {

// Each look is one array holding one Style per role, indexed by the StyleRole value; kRoles fixes
// the length of every table below.
constexpr int kRoles = kStyleRoleCount;
using RoleStyles = std::array<Style, kRoles>;

// Short names keep the table rows narrow. basic and ix narrow an int to uint8_t, and Color::basic
// then caps anything above 15 at 15.
constexpr Color def() { return Color(); }
constexpr Color basic(int n) { return Color::basic(static_cast<std::uint8_t>(n)); }
constexpr Color ix(int n) { return Color::indexed(static_cast<std::uint8_t>(n)); }

// Attributes written the way the tables read: "B" bold, "D" dim, "U" underline, "R" reverse.
constexpr Style st(std::string_view attributes, Color fg, Color bg = Color()) {
    // st starts from the two colours; each letter can only switch an attribute on, so order and
    // repeats do not matter ("BR" and "R B" give the same style). No letter sets italic, so no
    // table entry can.
    Style s = Style::colors(fg, bg);
    for (char c : attributes) {
        switch (c) {
            case 'B': s.bold = true; break;
            case 'D': s.dim = true; break;
            case 'U': s.underline = true; break;
            case 'R': s.reverse = true; break;
            // Spaces only separate letters for reading, as in "B R".
            case ' ': break;
            default: throw "unknown style attribute";  // stops the build: the tables are constant
        }
    }
    return s;
}

// The looks that keep the terminal's own background.
constexpr RoleStyles kFull{{
    st("", def()),          st("", basic(8)),       st("B", basic(6)),      st("B", basic(6)),
    st("B", basic(6)),      st("B", basic(6)),      st("", basic(2)),       st("", basic(1)),
    st("", basic(3)),       st("", basic(4)),       st("", basic(6)),       st("R", def()),
    st("B R", basic(6)),    st("B R", basic(6)),    st("", def()),          st("U", def()),
    st("R", def()),         st("", def()),          st("", def()),          st("R", def()),
    st("B R", basic(6)),    st("B R", basic(1)),    st("B R", basic(3)),    st("B R", basic(4)),
    st("B", basic(2)),      st("B", basic(6)),      st("B", basic(2)),      st("", basic(3)),
    st("B", basic(3)),      st("", basic(6)),       st("", basic(8)),       st("B", basic(6)),
    st("B", def()),
}};

// Roles given a second colour here replace the terminal's background as well as the foreground.
constexpr RoleStyles kTeal{{
    st("", def()),          st("", ix(66)),         st("B", ix(44)),        st("B", ix(44)),
    st("B", ix(44)),        st("B", ix(44)),        st("", ix(78)),         st("", basic(1)),
    st("", basic(3)),       st("", ix(75)),         st("", ix(37)),         st("", ix(231), ix(30)),
    st("B", ix(16), ix(44)), st("B", ix(16), ix(44)), st("", ix(80)),       st("U", ix(80)),
    st("", ix(16), ix(80)), st("", def()),          st("", def()),          st("", ix(231), ix(30)),
    st("B", ix(16), ix(44)), st("B R", basic(1)),   st("B R", basic(3)),    st("B R", ix(75)),
    st("B", ix(78)),        st("B", ix(80)),        st("B", ix(78)),        st("", ix(116)),
    st("B", basic(3)),      st("", ix(37)),         st("", ix(23)),         st("B", ix(44)),
    st("B", ix(80)),
}};

// Every colour is the terminal default, so roles differ by bold, dim, underline and reverse alone.
constexpr RoleStyles kWhite{{
    st("", def()),    st("D", def()),   st("B", def()),   st("B", def()),   st("B", def()),
    st("", def()),    st("", def()),    st("B", def()),   st("B", def()),   st("", def()),
    st("D", def()),   st("R", def()),   st("BUR", def()), st("BR", def()),  st("", def()),
    st("U", def()),   st("R", def()),   st("", def()),    st("", def()),    st("R", def()),
    st("BUR", def()), st("BR", def()),  st("R", def()),   st("U", def()),   st("", def()),
    st("B", def()),   st("", def()),    st("D", def()),   st("BU", def()),  st("", def()),
    st("D", def()),   st("B", def()),   st("B", def()),
}};

// The other families name colours by slot; a role is attributes plus a foreground and a
// background slot.
struct SlotRole {
    std::string_view attributes;
    // fg and bg index the colour array handed to fill, not a terminal palette. In kPaletteRoles,
    // for instance, 0 is the ground and 5 the accent.
    int fg;
    int bg;
};
using SlotRoles = std::array<SlotRole, kRoles>;

// Palette looks: eleven colours, then the darkened ground that code sits on.
constexpr int kDarkGround = 11;
// The eleven table slots plus the darkened ground at index 11.
constexpr int kPaletteColours = 12;

// {"B", 0, 5} reads as bold text in the ground colour on the accent, standing in for reverse
// video; {"", 3, 0} is plain text on the ground.
constexpr SlotRoles kPaletteRoles{{
    {"", 3, 0},  {"", 4, 0},  {"B", 5, 0},  {"B", 5, 0},  {"B", 5, 0},  {"B", 5, 0},   {"", 10, 0},
    {"", 8, 0},  {"", 9, 0},  {"", 4, 0},   {"", 7, 0},   {"", 3, 6},   {"B", 0, 5},   {"B", 0, 5},
    {"", 3, 1},  {"", 3, 2},  {"", 0, 5},   {"", 3, 1},   {"", 3, 1},   {"", 3, 6},    {"B", 0, 5},
    {"B", 0, 8}, {"B", 0, 9}, {"B", 0, 4},  {"B", 10, 1}, {"B", 5, 0},  {"B", 3, 0},   {"", 3, kDarkGround},
    {"B", 9, 0}, {"", 5, 0},  {"", 7, 0},   {"B", 5, 0},  {"B", 3, 0},
}};

// Looks 2 to 9, slot by slot: ground, panel, field, text, dim, accent, selection, border, bad,
// warn, good.
constexpr std::array<std::array<std::uint32_t, 11>, 8> kPalettes{{
    {0x242830, 0x2b303a, 0x333a46, 0xe3e4dc, 0x959f9e, 0xd8d5cd, 0x435b64, 0x71808f, 0xe58f87, 0xd5b183, 0x9fc9b0},
    {0x1d2431, 0x253041, 0x2c3a4e, 0xe3e4dc, 0x9aa6b0, 0x9fbdaf, 0x435b64, 0x6987a6, 0xe58f87, 0xd5b183, 0x9fbdaf},
    {0x26242f, 0x2e2b39, 0x38354a, 0xe3e4dc, 0x9d9fa8, 0xbbbebd, 0x4b4656, 0x7f799a, 0xe58f87, 0xd5b183, 0xa7c9ae},
    {0x232c30, 0x2f3a3f, 0x3a484e, 0xe8e4d4, 0x9aa5a2, 0x9fbdaf, 0x435b64, 0x7a9488, 0xe0877a, 0xd5b183, 0x9fbdaf},
    {0x222b25, 0x2a352d, 0x33413a, 0xe3e4dc, 0x98a39b, 0x9fbdaf, 0x435b64, 0x71897b, 0xe8909f, 0xd5b183, 0xa8d4a5},
    {0x2a231e, 0x332b25, 0x3d332c, 0xd0c8ba, 0xa99282, 0xd5b183, 0x68463c, 0x857a74, 0xe28b7d, 0xd5b183, 0xb5c58a},
    {0x2a2123, 0x342a2d, 0x3f3337, 0xd9cdc2, 0xa8978f, 0xd5b183, 0x68463c, 0x857a74, 0xef8a7c, 0xd5b183, 0xb9c68f},
    {0x1b171d, 0x241f27, 0x2e2833, 0xe3e4dc, 0x9a9a9f, 0xd5b183, 0x4b4656, 0x7d7690, 0xe0877d, 0xd5b183, 0xa7c6a0},
}};

// Classic looks: fifteen colours, then white and the ink that reads on the warning colour.
constexpr int kWhiteInk = 15;
constexpr int kWarnInk = 16;
// The fifteen table slots plus kWhiteInk and kWarnInk at 15 and 16.
constexpr int kClassicColours = 17;

// {"B", kWhiteInk, 7} is bold white on the bad colour; {"B", kWarnInk, 8} is bold warn ink on the
// warn colour.
constexpr SlotRoles kClassicRoles{{
    {"", 2, 0},  {"", 3, 0},  {"B", 4, 0},  {"B", 4, 0},  {"B", 4, 0},  {"", 4, 0},   {"", 6, 0},
    {"", 7, 0},  {"", 8, 0},  {"", 4, 0},   {"", 9, 0},   {"", 2, 10},  {"B", 5, 4},   {"B", 5, 4},
    {"", 2, 1},  {"U", 3, 1}, {"", 5, 4},   {"", 2, 1},   {"", 2, 1},   {"", 2, 10},   {"B", 5, 4},
    {"B", kWhiteInk, 7},      {"B", kWarnInk, 8},         {"B", 5, 4},  {"B", 5, 6},   {"B", 11, 0},
    {"B", 12, 0}, {"", 2, 14}, {"B", 8, 0}, {"", 4, 0},   {"", 3, 0},   {"B", 4, 0},   {"B", 2, 0},
}};

// Slots: ground, panel, text, dim, accent, text on accent, good, bad, warn, border, selection,
// bright accent, speaker, text again, code ground.
constexpr std::array<std::array<std::uint32_t, 15>, 2> kClassics{{
    {0x13171e, 0x1a2029, 0xe3e8ef, 0x8793a5, 0x4c9be8, 0x0b1018, 0x6fcf97, 0xf0788a, 0xe8b04c, 0x2f3948,
     0x2f4a6b, 0x7fb8f2, 0x8dd3b8, 0xe3e8ef, 0x10141a},
    {0xeef1f5, 0xe2e7ee, 0x1d2430, 0x667385, 0x1d6fd1, 0xffffff, 0x1f9d5a, 0xc4324a, 0xb7791f, 0xc8d0db,
     0xbcd6f5, 0x1d6fd1, 0x13795b, 0x1d2430, 0xe9edf2},
}};

// Mono looks: the black ground and three brightnesses of one colour.
constexpr int kGround = 0, kBright = 1, kNormal = 2, kLow = 3;

// Roles whose foreground is kGround and background a brightness draw dark text on a lit block, in
// place of reverse.
constexpr SlotRoles kMonoRoles{{
    {"", kNormal, kGround},  {"", kLow, kGround},     {"B", kBright, kGround}, {"B", kBright, kGround},
    {"B", kBright, kGround}, {"B", kBright, kGround}, {"", kNormal, kGround},  {"BU", kBright, kGround},
    {"", kBright, kGround},  {"", kNormal, kGround},  {"", kLow, kGround},     {"", kGround, kNormal},
    {"B", kGround, kBright}, {"B", kGround, kBright}, {"", kNormal, kGround},  {"U", kNormal, kGround},
    {"", kGround, kBright},  {"", kNormal, kGround},  {"", kNormal, kGround},  {"", kGround, kNormal},
    {"B", kGround, kBright}, {"B", kGround, kBright}, {"", kGround, kNormal},  {"U", kNormal, kGround},
    {"", kBright, kGround},  {"B", kBright, kGround}, {"", kNormal, kGround},  {"", kLow, kGround},
    {"BU", kBright, kGround}, {"", kNormal, kGround}, {"", kLow, kGround},     {"B", kBright, kGround},
    {"B", kBright, kGround},
}};

// Positions follow kGround, kBright, kNormal and kLow: 0 is the ground, then bright, normal and
// low.
constexpr std::array<Color, 4> kGreen{ix(16), ix(120), ix(41), ix(28)};
constexpr std::array<Color, 4> kAmber{ix(16), ix(220), ix(214), ix(130)};

// The template over N lets one builder serve the 12-, 17- and 4-colour arrays.
template <std::size_t N>
constexpr RoleStyles fill(const SlotRoles& roles, const std::array<Color, N>& colours) {
    // Value-initialised so the array is fully set before any slot is overwritten, as constant
    // evaluation requires.
    RoleStyles styles{};
    for (int r = 0; r < kRoles; ++r) {
        const SlotRole& role = roles[static_cast<std::size_t>(r)];
        // Each fg and bg index in the role table must be below N.
        styles[static_cast<std::size_t>(r)] = st(role.attributes, colours[static_cast<std::size_t>(role.fg)],
                                                 colours[static_cast<std::size_t>(role.bg)]);
    }
    return styles;
}

constexpr Color darkened(std::uint32_t rgb) {
    // Each channel is scaled by 5/8 with the division last, rounding down: 0x80 (128) becomes 80
    // and 0xff (255) becomes 159.
    auto part = [rgb](int shift) { return static_cast<std::uint8_t>(((rgb >> shift) & 0xff) * 5 / 8); };
    return Color::rgb(part(16), part(8), part(0));
}

constexpr RoleStyles palette_look(const std::array<std::uint32_t, 11>& slots) {
    std::array<Color, kPaletteColours> colours{};
    for (std::size_t i = 0; i < slots.size(); ++i) colours[i] = Color::rgb_hex(slots[i]);
    // The extra slot is derived from slot 0, the ground, so it follows whatever ground the look
    // has.
    colours[kDarkGround] = darkened(slots[0]);
    return fill(kPaletteRoles, colours);
}

// Dark ink on a light ground, else the near-black of the dark look.
constexpr Color warn_ink(std::uint32_t ground) {
    // The channel sum runs from 0 to 765, and above 383 counts as light. E.g. 0x808080 sums to 384
    // and gets 0x202020, while 0x7f7f7f sums to 381 and gets 0x0b1018.
    const std::uint32_t sum = ((ground >> 16) & 0xff) + ((ground >> 8) & 0xff) + (ground & 0xff);
    return Color::rgb_hex(sum > 383 ? 0x202020 : 0x0b1018);
}

constexpr RoleStyles classic_look(const std::array<std::uint32_t, 15>& slots) {
    std::array<Color, kClassicColours> colours{};
    for (std::size_t i = 0; i < slots.size(); ++i) colours[i] = Color::rgb_hex(slots[i]);
    // The white ink is the same in every classic look; only the warn ink depends on the ground in
    // slot 0.
    colours[kWhiteInk] = Color::rgb_hex(0xffffff);
    colours[kWarnInk] = warn_ink(slots[0]);
    return fill(kClassicRoles, colours);
}

// Look numbers are fixed positions: 0 and 1 are hand-written, 2 to 9 follow kPalettes in order, 10
// is attribute-only, 11 and 12 are mono green and amber, and 13 and 14 follow kClassics in order.
constexpr std::array<RoleStyles, kLookCount> make_styles() {
    std::array<RoleStyles, kLookCount> looks{};
    looks[0] = kFull;
    looks[1] = kTeal;
    for (std::size_t i = 0; i < kPalettes.size(); ++i) looks[2 + i] = palette_look(kPalettes[i]);
    looks[10] = kWhite;
    looks[11] = fill(kMonoRoles, kGreen);
    looks[12] = fill(kMonoRoles, kAmber);
    looks[13] = classic_look(kClassics[0]);
    looks[14] = classic_look(kClassics[1]);
    return looks;
}

// Declaring the table constexpr forces make_styles, and with it every st call, to run during
// compilation.
constexpr std::array<RoleStyles, kLookCount> kStyles = make_styles();

}  // namespace

Style style_for(int look, StyleRole role) {
    std::size_t r = static_cast<std::size_t>(role);
    // An out-of-range role falls back to role 0 and an out-of-range look (e.g. -1) to look 0, so a
    // bad value never indexes past the tables.
    if (r >= static_cast<std::size_t>(kRoles)) r = 0;
    const std::size_t l = look >= 0 && look < kLookCount ? static_cast<std::size_t>(look) : 0;
    return kStyles[l][r];
}

// Keeps the role's attributes and foreground but takes the background of the Dialog role, so the
// text sits on the dialog's ground.
Style on_dialog(int look, StyleRole role) { return style_for(look, role).with_bg(style_for(look, StyleRole::Dialog).bg); }

}  // namespace kelvo
