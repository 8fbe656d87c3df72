// libFuzzer entry for the screen settings reader. Any text gives settings (with problems listed,
// never a crash); the settings' standard text reads back cleanly to the same settings and gives
// the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/screen_settings.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader is handed text already known to be UTF-8.
    const std::string text = kelvo::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const kelvo::ScreenSettingsRead read = kelvo::parse_screen_settings(text);
    for (const std::string& problem : read.problems) {
        if (problem.empty()) __builtin_trap();
    }
    const std::string written = kelvo::screen_settings_text(read.settings);
    const kelvo::ScreenSettingsRead again = kelvo::parse_screen_settings(written);
    if (!again.problems.empty() || !(again.settings == read.settings)) __builtin_trap();
    if (kelvo::screen_settings_text(again.settings) != written) __builtin_trap();
    return 0;
}
