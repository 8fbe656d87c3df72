/*
 * Holds each Settings row's label, help text and whether it has a menu, and converts between
 * stored settings and menu entry numbers. kRows is indexed by the SettingsRow value, so the
 * table's order must follow the enum. menu_entries and apply_settings_menu_entry work as a pair:
 * the entry that menu_entries marks as current for a value is the entry that apply maps back to
 * that value. settings_row_value gives a row's display text, and settings_menu wraps the entries
 * in an overlay. Nothing here saves.
 */
#include "app/pages/settings/settings_rows.h"

#include <algorithm>
#include <array>

#include "app/pages/chat/commands/set_command.h"
#include "text/clean.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

// The menu flag chooses between a menu and a typed form when the row is edited.
struct RowText {
    std::string_view label;
    std::string_view help;
    bool menu;
};

// Aggregate initialisation with fewer than fourteen entries would still compile, leaving the rest
// with empty text and no menu, so a new row needs both an enum value and an entry here.
constexpr std::array<RowText, kSettingsRowCount> kRows{{
    {"Colors",
     "The colors of the whole program. Moving the highlight previews each one; Esc puts the old one back. { and } "
     "step through them from anywhere.",
     true},
    {"Clock", "The clock beside the date at the top of the screen.", true},
    {"Splash screen", "The picture shown when the program starts. The sheep needs a window 18 rows tall.", true},
    {"Start on page", "The page shown after the splash screen.", true},
    {"Sidebar menu",
     "The list of pages at the left of a window 100 columns wide and 24 rows tall or more. Off keeps the page names in "
     "the top bar. The b key switches it.",
     true},
    {"Mouse",
     "Click pages, rows, headings, buttons and menu entries; the wheel scrolls. Off: the program never asks the "
     "terminal for the mouse, so the terminal's own selection works.",
     true},
    {"Reply alert",
     "What happens when a model finishes a reply while you are on another page or chat, or the window is behind "
     "another one.",
     true},
    {"Temperature", "How adventurous the model is, from 0 (steady) to 2 (wild).", false},
    {"Top-p", "Limits the choice of words to the likeliest ones: 1 uses them all, 0.1 only the likeliest tenth.", false},
    {"Longest reply", "The longest a reply may be, in tokens. 0 lets the server decide.", false},
    {"Memory", "How many of the latest messages are sent with each question. 0 sends the whole chat.", false},
    {"Time limit", "How long to wait for a server before giving up, in seconds.", false},
    {"Show replies as they arrive", "Show a reply word by word as it arrives, rather than all at once.", true},
    {"Default instructions", "Standing instructions sent before every chat (a chat can have its own, key p).", false},
}};

// Indexes without a check; settings_row() is the clamped way to get a row from a number.
const RowText& text_of(SettingsRow row) { return kRows[static_cast<std::size_t>(row)]; }

struct MenuEntryText {
    std::string_view label;
    std::string_view description;
};

// Indexed by menu position, not by ClockStyle value; clock_entry converts a style to its position.
constexpr std::array<std::string_view, 3> kClockLabels{"Off", "12-hour", "24-hour"};
// The menu's order differs from the enum's, so both directions go through this table.
constexpr std::array<ClockStyle, 3> kClockOrder{ClockStyle::Off, ClockStyle::H12, ClockStyle::H24};
// Indexed directly by the SplashStyle value, so these labels follow that enum's order.
constexpr std::array<std::string_view, 3> kSplashLabels{"Sheep", "Classic", "Off"};
// Indexed by the Page value, one label for each of the kPageCount pages.
constexpr std::array<std::string_view, kPageCount> kPageLabels{"Chat",    "Sessions", "Servers", "Models",
                                                               "Summary", "Checks",   "Tools",   "Settings"};
// Entry 0 means on, matching the `first` test in apply_settings_menu_entry.
constexpr std::array<MenuEntryText, 2> kSidebarEntries{{{"On", "Pages listed at the left of big windows"},
                                                        {"Off", "Page names in the top bar"}}};
constexpr std::array<MenuEntryText, 2> kMouseEntries{{{"On", "Clicks and the wheel work"},
                                                      {"Off", "The terminal keeps the mouse"}}};
// Indexed by the ReplyAlert value, both for the menu and for the row's shown value.
constexpr std::array<MenuEntryText, 3> kAlertEntries{{{"Bell and marker", "Unread marker and the terminal bell"},
                                                      {"Marker only", "Unread marker only, no sound"},
                                                      {"Off", "Nothing"}}};
constexpr std::array<std::string_view, 2> kYesNo{"Yes", "No"};

// Finds the style's position in kClockOrder; for example, H24 is at position 2, so the menu
// highlights 24-hour.
int clock_entry(ClockStyle clock) {
    const auto found = std::find(kClockOrder.begin(), kClockOrder.end(), clock);
    return static_cast<int>(found - kClockOrder.begin());
}

std::string_view on_off(bool on) { return on ? "On" : "Off"; }

template <std::size_t N>
std::vector<MenuEntry> plain_entries(const std::array<std::string_view, N>& labels) {
    std::vector<MenuEntry> entries;
    for (std::string_view label : labels) entries.push_back({std::string(label), ""});
    return entries;
}

template <std::size_t N>
std::vector<MenuEntry> described_entries(const std::array<MenuEntryText, N>& texts) {
    std::vector<MenuEntry> entries;
    for (const MenuEntryText& text : texts) entries.push_back({std::string(text.label), std::string(text.description)});
    return entries;
}

// Entry i is look i, which is what lets apply_settings_menu_entry store the entry number straight
// into screen.look.
std::vector<MenuEntry> look_entries() {
    std::vector<MenuEntry> entries;
    for (int look = 0; look < kLookCount; ++look) entries.push_back({look_info(look).label, look_info(look).description});
    return entries;
}

// The entries and the one holding the current value.
std::pair<std::vector<MenuEntry>, int> menu_entries(SettingsRow row, const ScreenSettings& screen,
                                                    const DataFile& data) {
    // Boolean settings map true to entry 0. Rows with no menu reach the default case and get an
    // empty list with 0 as the current entry.
    switch (row) {
        case SettingsRow::Colors: return {look_entries(), screen.look};
        case SettingsRow::Clock: return {plain_entries(kClockLabels), clock_entry(screen.clock)};
        case SettingsRow::Splash: return {plain_entries(kSplashLabels), static_cast<int>(screen.splash)};
        case SettingsRow::StartPage: return {plain_entries(kPageLabels), static_cast<int>(screen.start)};
        case SettingsRow::Sidebar: return {described_entries(kSidebarEntries), screen.sidebar ? 0 : 1};
        case SettingsRow::Mouse: return {described_entries(kMouseEntries), screen.mouse ? 0 : 1};
        case SettingsRow::ReplyAlert: return {described_entries(kAlertEntries), static_cast<int>(screen.notify)};
        case SettingsRow::Stream: return {plain_entries(kYesNo), data.stream ? 0 : 1};
        default: return {{}, 0};
    }
}

}  // namespace

// For example, -1 gives Colors and 20 gives Instructions.
SettingsRow settings_row(int index) { return static_cast<SettingsRow>(std::clamp(index, 0, kSettingsRowCount - 1)); }

std::string_view settings_row_label(SettingsRow row) { return text_of(row).label; }
std::string_view settings_row_help(SettingsRow row) { return text_of(row).help; }
bool settings_row_has_menu(SettingsRow row) { return text_of(row).menu; }

std::string one_line_instructions(std::string_view text) {
    std::string line = clean_text(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

// For numeric request defaults, 0 is shown in words: max_tokens 0 gives "server's choice", 2048
// gives "2048 tokens", and memory 40 gives "last 40 messages".
std::string settings_row_value(SettingsRow row, const ScreenSettings& screen, const DataFile& data) {
    switch (row) {
        case SettingsRow::Colors: return look_info(screen.look).label;
        case SettingsRow::Clock: return std::string(kClockLabels[static_cast<std::size_t>(clock_entry(screen.clock))]);
        case SettingsRow::Splash: return std::string(kSplashLabels[static_cast<std::size_t>(screen.splash)]);
        case SettingsRow::StartPage: return std::string(kPageLabels[static_cast<std::size_t>(screen.start)]);
        case SettingsRow::Sidebar: return std::string(on_off(screen.sidebar));
        case SettingsRow::Mouse: return std::string(on_off(screen.mouse));
        case SettingsRow::ReplyAlert: return std::string(kAlertEntries[static_cast<std::size_t>(screen.notify)].label);
        case SettingsRow::Temperature: return shortest_decimal(data.temperature);
        case SettingsRow::TopP: return shortest_decimal(data.top_p);
        case SettingsRow::LongestReply:
            return data.max_tokens == 0 ? "server's choice" : std::to_string(data.max_tokens) + " tokens";
        case SettingsRow::Memory:
            return data.memory_messages == 0 ? "whole chat" : "last " + std::to_string(data.memory_messages) + " messages";
        case SettingsRow::TimeLimit: return std::to_string(data.timeout) + " seconds";
        case SettingsRow::Stream: return data.stream ? "Yes" : "No";
        case SettingsRow::Instructions: return one_line_instructions(data.system_prompt);
    }
    // Reached only for a row value outside the named ones, since every named row returns inside
    // the switch.
    return "";
}

MenuOverlay settings_menu(SettingsRow row, const ScreenSettings& screen, const DataFile& data) {
    MenuOverlay menu;
    menu.title = std::string(settings_row_label(row));
    auto [entries, current] = menu_entries(row, screen, data);
    menu.entries = std::move(entries);
    // Keeps the highlight inside the list; for an empty list, max(0, -1) makes it 0.
    menu.highlight = std::clamp(current, 0, std::max(0, static_cast<int>(menu.entries.size()) - 1));
    // Only the Colors menu is built with the second member true.
    menu.action = SettingMenu{static_cast<int>(row), row == SettingsRow::Colors};
    return menu;
}

// Out-of-range entries are clamped rather than refused: a Clock entry of 7 becomes 2, which is
// H24. For on/off rows, any entry other than 0, even a negative one, means off.
bool apply_settings_menu_entry(SettingsRow row, int entry, ScreenSettings& screen, DataFile& data) {
    const bool first = entry == 0;
    switch (row) {
        case SettingsRow::Colors: screen.look = std::clamp(entry, 0, kLookCount - 1); break;
        case SettingsRow::Clock: screen.clock = kClockOrder[static_cast<std::size_t>(std::clamp(entry, 0, 2))]; break;
        case SettingsRow::Splash: screen.splash = static_cast<SplashStyle>(std::clamp(entry, 0, 2)); break;
        case SettingsRow::StartPage: screen.start = static_cast<Page>(std::clamp(entry, 0, kPageCount - 1)); break;
        case SettingsRow::Sidebar: screen.sidebar = first; break;
        case SettingsRow::Mouse: screen.mouse = first; break;
        case SettingsRow::ReplyAlert: screen.notify = static_cast<ReplyAlert>(std::clamp(entry, 0, 2)); break;
        // The only row whose change belongs in the data file.
        case SettingsRow::Stream: data.stream = first; return true;
        // Rows changed through forms leave both settings untouched and report the screen-settings
        // file.
        default: break;
    }
    return false;
}

}  // namespace kelvo
