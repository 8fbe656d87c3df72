// The fourteen rows of the Settings page: what each is called, what it shows, its help text and
// how it is changed. Seven screen settings come first, then seven request defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/overlays/overlay.h"
#include "store/data_file.h"
#include "store/screen_settings.h"

namespace kelvo {

enum class SettingsRow {
    Colors,
    Clock,
    Splash,
    StartPage,
    Sidebar,
    Mouse,
    ReplyAlert,
    Temperature,
    TopP,
    LongestReply,
    Memory,
    TimeLimit,
    Stream,
    Instructions,
};

inline constexpr int kSettingsRowCount = 14;

// A row number outside 0 to 13 is taken as the nearest row.
SettingsRow settings_row(int index);

std::string_view settings_row_label(SettingsRow row);
std::string_view settings_row_help(SettingsRow row);

// Whether the row is changed through a menu (else through a form).
bool settings_row_has_menu(SettingsRow row);

// What the row shows as its value: "Off", "last 40 messages", "server's choice", ...
std::string settings_row_value(SettingsRow row, const ScreenSettings& screen, const DataFile& data);

// The row's menu with the highlight on the current value; only for rows with a menu.
MenuOverlay settings_menu(SettingsRow row, const ScreenSettings& screen, const DataFile& data);

// The menu entry taken, written into the settings (never saved here). Returns true when the
// change belongs in the data file, false when it belongs in the screen settings file.
bool apply_settings_menu_entry(SettingsRow row, int entry, ScreenSettings& screen, DataFile& data);

// A request default typed into the row's form (trimmed here), stored in `data` when it is
// accepted. Returns the refusal when it is not; out of range is refused, never clamped.
std::optional<std::string> set_typed_setting(SettingsRow row, std::string_view text, DataFile& data);

// What the row's form starts with: the value as it would be typed.
std::string typed_setting_text(SettingsRow row, const DataFile& data);

// The label of the form's one field: "Temperature", "Top-p", "Tokens", "Messages", "Seconds" or
// "Instructions".
std::string_view typed_setting_label(SettingsRow row);

// The default instructions on one line: cleaned, with each line break shown as a space.
std::string one_line_instructions(std::string_view text);

}  // namespace kelvo
