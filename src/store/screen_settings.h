// How the screen looks and behaves, kept apart from the data file in a small key=value file
// that a person can edit by hand.
#pragma once

#include <string>
#include <vector>

#include "ui/page.h"
#include "date/clock_style.h"
#include "result.h"
#include "store/save_failures.h"

namespace kelvo {

enum class SplashStyle { Sheep, Classic, Off };
enum class ReplyAlert { Bell, Marker, Off };  // what a reply finishing out of sight does

struct ScreenSettings {
    int look = 0;  // full
    ClockStyle clock = ClockStyle::H12;
    SplashStyle splash = SplashStyle::Sheep;
    Page start = Page::Chat;
    bool sidebar = true;
    bool mouse = true;
    ReplyAlert notify = ReplyAlert::Bell;

    bool operator==(const ScreenSettings&) const = default;
};

struct ScreenSettingsRead {
    ScreenSettings settings;
    std::vector<std::string> problems;  // "{path}: {problem}", empty when the file read cleanly
};

// Never fails: what cannot be used is a problem, and the default (or the last good line) stands.
ScreenSettingsRead read_screen_settings(const std::string& path);

// The same, from the file's text (already known to be UTF-8); problems are not yet prefixed.
ScreenSettingsRead parse_screen_settings(std::string_view text);

// Always the eight standard lines.
std::string screen_settings_text(const ScreenSettings& settings);

// Writes the file (making its folder 0700 when missing), recording a failure under
// "screen settings" and clearing it after a success.
Status write_screen_settings(const std::string& path, const ScreenSettings& settings, SaveFailures& failures);

// "{n} thing{s} to know about the settings file: see Checks."
std::string settings_problems_status(std::size_t count);

}  // namespace kelvo
