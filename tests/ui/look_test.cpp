/*
 * Checks style_for, which maps a look and a style role to a Style, against expected styles written
 * in a compact text form. parse_color and parse_style read that form, and describe writes a Style
 * back in it for failure messages. expect_all_roles compares every role of one look in role order.
 * Full, Winter and ClassicLight are checked role by role and other looks by spot checks. The final
 * tests cover all looks: no italics, which looks leave backgrounds to the terminal, out-of-range
 * looks, and Rgb fallback to palette indexes.
 */
#include "ui/look.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ui/palette.h"
#include "ui/render.h"

namespace kelvo {
namespace {

// The full-role tables list one row per role, ending at SplashByline. This fails to compile if a
// role is added after it.
static_assert(static_cast<int>(StyleRole::SplashByline) == kStyleRoleCount - 1);

// Look numbers as style_for takes them, in the order look_name_list gives. Only the first three
// are set explicitly; the rest follow by counting.
enum Look { Full = 0, Teal = 1, Winter = 2, Harbor, Dusk, Wendle, Spring, Autumn, Ember, Samhain,
            White, Green, Amber, ClassicDark, ClassicLight };

Color parse_color(const std::string& token) {
    if (token == "def") return Color();
    if (token.size() == 6 && token.find_first_not_of("0123456789abcdef") == std::string::npos)
        return Color::rgb_hex(static_cast<std::uint32_t>(std::stoul(token, nullptr, 16)));
    const auto number = static_cast<std::uint8_t>(std::stoi(token.substr(1)));
    if (token[0] == 'B') return Color::basic(number);
    if (token[0] == 'I') return Color::indexed(number);
    ADD_FAILURE() << "bad colour in test table: " << token;
    return Color();
}

// Reads a style the way the colour tables are written: "B R, B6", "I231 on I30", "plain", "D",
// "B, 242830 on d8d5cd". A style without "on" has the given ground as its background.
Style parse_style(const std::string& text, Color ground) {
    // Commas are only separators, so "B R, B6" reads as the words B, R and B6.
    std::string spaced = text;
    for (char& c : spaced) if (c == ',') c = ' ';
    std::istringstream words(spaced);
    Style style;
    bool foreground_seen = false, background_next = false, background_seen = false;
    // Flags may appear anywhere. The first colour before on is the foreground, and a second one is
    // flagged. Any colour after on sets the background.
    for (std::string word; words >> word;) {
        if (word == "plain") continue;
        if (word == "on") { background_next = true; continue; }
        if (word == "B") { style.bold = true; continue; }
        if (word == "D") { style.dim = true; continue; }
        if (word == "U") { style.underline = true; continue; }
        if (word == "R") { style.reverse = true; continue; }
        const Color color = parse_color(word);
        if (background_next) { style.bg = color; background_seen = true; }
        else if (!foreground_seen) { style.fg = color; foreground_seen = true; }
        else ADD_FAILURE() << "two foregrounds in " << text;
    }
    // A row without on takes the look's ground as background, which keeps tables short for looks
    // painted on one background. The spot checks pass the default colour, so they must spell out
    // any painted background.
    if (!background_seen) style.bg = ground;
    return style;
}

// Writes the flags first and then "fg on bg", with colour tokens in the form parse_color reads. A
// failure message can then be set beside its table row.
std::string describe(const Style& s) {
    auto color = [](const Color& c) {
        char buffer[32];
        switch (c.kind()) {
            case Color::Kind::Default: return std::string("def");
            case Color::Kind::Basic: std::snprintf(buffer, sizeof buffer, "B%d", c.index()); break;
            case Color::Kind::Indexed: std::snprintf(buffer, sizeof buffer, "I%d", c.index()); break;
            case Color::Kind::Rgb:
                std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", c.red(), c.green(), c.blue());
                break;
        }
        return std::string(buffer);
    };
    std::string out;
    if (s.bold) out += "B ";
    if (s.dim) out += "D ";
    if (s.italic) out += "I ";
    if (s.underline) out += "U ";
    if (s.reverse) out += "R ";
    return out + color(s.fg) + " on " + color(s.bg);
}

void expect_all_roles(int look, Color ground, const std::vector<std::string>& rows) {
    // Indexing rows by role would read past a table of the wrong length, so that case stops the
    // test.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kStyleRoleCount));
    for (int role = 0; role < kStyleRoleCount; ++role) {
        const Style expected = parse_style(rows[static_cast<std::size_t>(role)], ground);
        // Every integer from 0 to kStyleRoleCount - 1 is treated as a role.
        const Style got = style_for(look, static_cast<StyleRole>(role));
        EXPECT_EQ(got, expected) << "look " << look << " role " << role << ": got " << describe(got)
                                 << ", want " << describe(expected);
    }
}

TEST(StyleFor, FullEveryRole) {
    // Full leaves backgrounds at the terminal default, so rows without on expect def as
    // background.
    expect_all_roles(Full, Color(), {
        "def", "B8", "B, B6", "B, B6", "B, B6", "B, B6", "B2", "B1", "B3", "B4", "B6",
        "R, def", "B R, B6", "B R, B6", "def", "U, def", "R, def", "def", "def", "R, def",
        "B R, B6", "B R, B1", "B R, B3", "B R, B4", "B, B2", "B, B6", "B, B2", "B3", "B, B3",
        "B6", "B8", "B, B6", "B, def",
    });
}

TEST(StyleFor, WinterEveryRole) {
    // Winter paints on an Rgb ground, so a row without on, such as the first, expects 242830 as
    // background.
    expect_all_roles(Winter, Color::rgb_hex(0x242830), {
        "e3e4dc", "959f9e", "B, d8d5cd", "B, d8d5cd", "B, d8d5cd", "B, d8d5cd", "9fc9b0", "e58f87",
        "d5b183", "959f9e", "71808f", "e3e4dc on 435b64", "B, 242830 on d8d5cd", "B, 242830 on d8d5cd",
        "e3e4dc on 2b303a", "e3e4dc on 333a46", "242830 on d8d5cd", "e3e4dc on 2b303a",
        "e3e4dc on 2b303a", "e3e4dc on 435b64", "B, 242830 on d8d5cd", "B, 242830 on e58f87",
        "B, 242830 on d5b183", "B, 242830 on 959f9e", "B, 9fc9b0 on 2b303a", "B, d8d5cd",
        "B, e3e4dc", "e3e4dc on 16191e", "B, d5b183", "d8d5cd", "71808f", "B, d8d5cd", "B, e3e4dc",
    });
}

TEST(StyleFor, ClassicLightEveryRole) {
    expect_all_roles(ClassicLight, Color::rgb_hex(0xeef1f5), {
        "1d2430", "667385", "B, 1d6fd1", "B, 1d6fd1", "B, 1d6fd1", "1d6fd1", "1f9d5a", "c4324a",
        "b7791f", "1d6fd1", "c8d0db", "1d2430 on bcd6f5", "B, ffffff on 1d6fd1", "B, ffffff on 1d6fd1",
        "1d2430 on e2e7ee", "U, 667385 on e2e7ee", "ffffff on 1d6fd1", "1d2430 on e2e7ee",
        "1d2430 on e2e7ee", "1d2430 on bcd6f5", "B, ffffff on 1d6fd1", "B, ffffff on c4324a",
        "B, 202020 on b7791f", "B, ffffff on 1d6fd1", "B, ffffff on 1f9d5a", "B, 1d6fd1",
        "B, 13795b", "1d2430 on e9edf2", "B, b7791f", "1d6fd1", "667385", "B, 1d6fd1", "B, 1d2430",
    });
}

TEST(StyleFor, SpotChecksOfTheOtherLooks) {
    struct Case {
        int look;
        StyleRole role;
        std::string style;
    };
    // Parsed with the default ground, so a row without on, such as Teal Normal, expects the
    // terminal's own background.
    const std::vector<Case> cases = {
        {Teal, StyleRole::Normal, "def"},
        {Teal, StyleRole::Dim, "I66"},
        {Teal, StyleRole::Bad, "B1"},
        {Teal, StyleRole::Selected, "I231 on I30"},
        {Teal, StyleRole::SelectedCell, "B, I16 on I44"},
        {Teal, StyleRole::Field, "U, I80"},
        {Teal, StyleRole::FieldFocused, "I16 on I80"},
        {Teal, StyleRole::BadgeInfo, "B R, I75"},
        {Teal, StyleRole::Code, "I116"},
        {Teal, StyleRole::Faint, "I23"},
        {Teal, StyleRole::SplashByline, "B, I80"},
        {White, StyleRole::Normal, "plain"},
        {White, StyleRole::Dim, "D"},
        {White, StyleRole::Accent, "plain"},
        {White, StyleRole::SelectedCell, "B U R"},
        {White, StyleRole::Current, "B R"},
        {White, StyleRole::BadgeWarn, "R"},
        {White, StyleRole::BadgeInfo, "U"},
        {White, StyleRole::SpeakerWarn, "B U"},
        {White, StyleRole::Code, "D"},
        {Harbor, StyleRole::Dim, "9aa6b0 on 1d2431"},
        {Dusk, StyleRole::Normal, "e3e4dc on 26242f"},
        {Dusk, StyleRole::Border, "7f799a on 26242f"},
        {Dusk, StyleRole::Field, "e3e4dc on 38354a"},
        {Dusk, StyleRole::Selected, "e3e4dc on 4b4656"},
        {Dusk, StyleRole::BadgeGood, "B, a7c9ae on 2e2b39"},
        {Dusk, StyleRole::Code, "e3e4dc on 17161d"},
        {Wendle, StyleRole::Normal, "e8e4d4 on 232c30"},
        {Spring, StyleRole::Bad, "e8909f on 222b25"},
        {Autumn, StyleRole::Normal, "d0c8ba on 2a231e"},
        {Ember, StyleRole::Code, "d9cdc2 on 1a1415"},
        {Samhain, StyleRole::Heading, "B, d5b183 on 1b171d"},
        {Samhain, StyleRole::Good, "a7c6a0 on 1b171d"},
        {Samhain, StyleRole::BadgeBad, "B, 1b171d on e0877d"},
        {Samhain, StyleRole::Code, "e3e4dc on 100e12"},
        {Green, StyleRole::Normal, "I41 on I16"},
        {Green, StyleRole::Dim, "I28 on I16"},
        {Green, StyleRole::Bad, "B U, I120 on I16"},
        {Green, StyleRole::Selected, "I16 on I41"},
        {Green, StyleRole::Current, "B, I16 on I120"},
        {Green, StyleRole::Field, "U, I41 on I16"},
        {Green, StyleRole::BadgeGood, "I120 on I16"},
        {Amber, StyleRole::Normal, "I214 on I16"},
        {Amber, StyleRole::Warn, "I220 on I16"},
        {Amber, StyleRole::Faint, "I130 on I16"},
        {Amber, StyleRole::MenuSelected, "I16 on I214"},
        {Amber, StyleRole::BadgeInfo, "U, I214 on I16"},
        {Amber, StyleRole::SplashByline, "B, I220 on I16"},
        {ClassicDark, StyleRole::Normal, "e3e8ef on 13171e"},
        {ClassicDark, StyleRole::SelectedCell, "B, 0b1018 on 4c9be8"},
        {ClassicDark, StyleRole::BadgeBad, "B, ffffff on f0788a"},
        {ClassicDark, StyleRole::BadgeWarn, "B, 0b1018 on e8b04c"},
        {ClassicDark, StyleRole::Strong, "B, 7fb8f2 on 13171e"},
        {ClassicDark, StyleRole::Code, "e3e8ef on 10141a"},
    };
    for (const Case& c : cases) {
        const Style expected = parse_style(c.style, Color());
        const Style got = style_for(c.look, c.role);
        EXPECT_EQ(got, expected) << "look " << c.look << " role " << static_cast<int>(c.role) << ": got "
                                 << describe(got) << ", want " << describe(expected);
    }
}

// Full and White must leave every background at the default, and Teal is exempt. Every other look
// must set both colours explicitly for every role. No role in any look may be italic.
TEST(StyleFor, OnlyTheTerminalsOwnLooksLeaveBackgroundsToTheTerminal) {
    for (int look = 0; look < kLookCount; ++look) {
        for (int role = 0; role < kStyleRoleCount; ++role) {
            const Style s = style_for(look, static_cast<StyleRole>(role));
            EXPECT_FALSE(s.italic) << look << "/" << role;
            if (look == Full || look == White) {
                EXPECT_EQ(s.bg, Color()) << look << "/" << role;
            } else if (look != Teal) {
                EXPECT_NE(s.bg.kind(), Color::Kind::Default) << look << "/" << role;
                EXPECT_NE(s.fg.kind(), Color::Kind::Default) << look << "/" << role;
            }
        }
    }
}

// Look numbers outside 0 to kLookCount - 1, on either side, draw as Full.
TEST(StyleFor, OutOfRangeLookDrawsAsFull) {
    EXPECT_EQ(style_for(-1, StyleRole::Heading), style_for(Full, StyleRole::Heading));
    EXPECT_EQ(style_for(kLookCount, StyleRole::Bad), style_for(Full, StyleRole::Bad));
}

// Without true colour every Rgb colour goes out as its nearest 256-colour index.
TEST(StyleFor, RgbLooksFallBackToPaletteIndexes) {
    // These looks must use Rgb for both colours in every role, as the asserts require.
    for (int look : {2, 3, 4, 5, 6, 7, 8, 9, 13, 14}) {
        for (int role = 0; role < kStyleRoleCount; ++role) {
            const Style s = style_for(look, static_cast<StyleRole>(role));
            ASSERT_EQ(s.fg.kind(), Color::Kind::Rgb);
            ASSERT_EQ(s.bg.kind(), Color::Kind::Rgb);
            // Without true colour, the sequence must have no ;2; selector. It must carry each
            // colour's nearest_palette_index, the foreground as 38;5;n; and the background last as
            // 48;5;nm.
            const std::string sequence = sgr_sequence(s, false);
            EXPECT_EQ(sequence.find(";2;"), std::string::npos) << look << "/" << role;
            const std::string fg =
                "38;5;" + std::to_string(nearest_palette_index(s.fg.red(), s.fg.green(), s.fg.blue())) + ";";
            const std::string bg =
                "48;5;" + std::to_string(nearest_palette_index(s.bg.red(), s.bg.green(), s.bg.blue())) + "m";
            EXPECT_NE(sequence.find(fg), std::string::npos) << sequence;
            EXPECT_NE(sequence.find(bg), std::string::npos) << sequence;
            // With true colour, the same style keeps its 38;2 Rgb foreground.
            EXPECT_NE(sgr_sequence(s, true).find("38;2;"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kelvo
