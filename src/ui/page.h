// The eight pages in their fixed order: the order of the page cycle, the top bar and the sidebar.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

enum class Page { Chat, Sessions, Servers, Models, Summary, Checks, Tools, Settings };

inline constexpr int kPageCount = 8;

// What -p asked for: a page, or the splash screen.
struct StartPageChoice {
    std::optional<Page> page;  // empty means the splash screen
    bool splash() const { return !page.has_value(); }
};

// The page's number key: '1' to '7' and '0' for Settings.
char page_number_key(Page page);
// Full name ("sessions") and short name ("sess") as -p and the page bar use them.
const char* page_full_name(Page page);
const char* page_short_name(Page page);

// "Chat", "Sessions", ... or the short "Chat", "Sess", ...: the names as the page bar shows them.
std::string page_bar_name(Page page, bool full);

// Reads a -p value: trimmed, case-insensitive; a number key, a full or short name, or "splash".
std::optional<StartPageChoice> parse_start_page(std::string_view text);

}  // namespace kelvo
