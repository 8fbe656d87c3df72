/*
 * Holds one table entry per page, in the order of the Page enum, giving its number key, full name
 * and short name. The lookup functions index that table by the enum's value, and parse_start_page
 * searches it.
 */
#include "ui/page.h"

#include <array>
#include <cctype>

#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

struct PageNames {
    char key;
    const char* full;
    const char* brief;
};

constexpr std::array<PageNames, kPageCount> kPageNames{{
    {'1', "chat", "chat"},
    {'2', "sessions", "sess"},
    {'3', "servers", "serv"},
    {'4', "models", "model"},
    {'5', "summary", "sum"},
    {'6', "checks", "chk"},
    {'7', "tools", "mcp"},
    {'0', "settings", "cfg"},
}};

// The table's order must match the enum's, since the enum value is used directly as the index.
const PageNames& names_of(Page page) { return kPageNames[static_cast<std::size_t>(page)]; }

}  // namespace

char page_number_key(Page page) { return names_of(page).key; }
const char* page_full_name(Page page) { return names_of(page).full; }
const char* page_short_name(Page page) { return names_of(page).brief; }

std::optional<StartPageChoice> parse_start_page(std::string_view text) {
    const std::string wanted = ascii_lower(trim_white_space(text));
    // StartPageChoice{} has no page, which means the splash screen.
    if (wanted == "splash") return StartPageChoice{};
    for (int i = 0; i < kPageCount; ++i) {
        const PageNames& names = kPageNames[static_cast<std::size_t>(i)];
        // A key only matches a one-character text, so "0" gives Settings while "mcp" matches Tools
        // by its short name.
        const bool by_key = wanted.size() == 1 && wanted[0] == names.key;
        if (by_key || wanted == names.full || wanted == names.brief) {
            return StartPageChoice{static_cast<Page>(i)};
        }
    }
    return std::nullopt;
}

std::string page_bar_name(Page page, bool full) {
    std::string name = full ? page_full_name(page) : page_short_name(page);
    // Only the first byte is upper-cased, so "sess" becomes "Sess".
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

}  // namespace kelvo
