/*
 * Reads, checks and writes the screen settings file, a text of key=value lines.
 * parse_screen_settings goes line by line and applies each known key through apply. It collects
 * numbered problems instead of stopping, so good lines still take effect. read_screen_settings
 * puts the file's path in front of each problem and treats a missing file as defaults.
 * screen_settings_text writes every key back in a fixed order, and write_screen_settings records
 * or clears the screen-settings save failure.
 */
#include "store/screen_settings.h"

#include <array>
#include <cerrno>
#include <optional>

#include "store/file_reading.h"
#include "store/safe_write.h"
#include "text/utf8.h"
#include "ui/look_names.h"

namespace kelvo {
namespace {

// Pairs a word of the file with the value it stands for; each table below serves both reading and
// writing.
template <class T>
struct SettingWord {
    const char* text;
    T value;
};

constexpr std::array<SettingWord<ClockStyle>, 3> kClockWords{{{"off", ClockStyle::Off}, {"12h", ClockStyle::H12}, {"24h", ClockStyle::H24}}};
constexpr std::array<SettingWord<SplashStyle>, 3> kSplashWords{
    {{"sheep", SplashStyle::Sheep}, {"classic", SplashStyle::Classic}, {"off", SplashStyle::Off}}};
constexpr std::array<SettingWord<bool>, 2> kSwitchWords{{{"on", true}, {"off", false}}};
constexpr std::array<SettingWord<ReplyAlert>, 3> kNotifyWords{
    {{"bell", ReplyAlert::Bell}, {"marker", ReplyAlert::Marker}, {"off", ReplyAlert::Off}}};

template <class T, std::size_t N>
std::optional<T> value_of(const std::array<SettingWord<T>, N>& words, std::string_view text) {
    for (const SettingWord<T>& word : words) {
        if (text == word.text) return word.value;
    }
    return std::nullopt;
}

template <class T, std::size_t N>
const char* word_of(const std::array<SettingWord<T>, N>& words, T value) {
    for (const SettingWord<T>& word : words) {
        if (word.value == value) return word.text;
    }
    // A value missing from the table is written as the table's first word, so an unexpected clock
    // style comes out as "off".
    return words[0].text;
}

std::optional<Page> start_page_of(std::string_view text) {
    // Each Page from 0 to kPageCount - 1 is tried, and the text must equal its full name exactly,
    // case included.
    for (int i = 0; i < kPageCount; ++i) {
        if (text == page_full_name(static_cast<Page>(i))) return static_cast<Page>(i);
    }
    return std::nullopt;
}

// Applies one key=value; false when the value is not one of the key's words.
bool apply(ScreenSettings& settings, std::string_view key, std::string_view value) {
    // A rejected value leaves the setting as it was, so the default or an earlier line's value
    // stands.
    if (key == "colors") {
        std::optional<int> look = look_by_name(value);
        if (look) settings.look = *look;
        return look.has_value();
    }
    if (key == "clock") {
        std::optional<ClockStyle> clock = value_of(kClockWords, value);
        if (clock) settings.clock = *clock;
        return clock.has_value();
    }
    if (key == "splash") {
        std::optional<SplashStyle> splash = value_of(kSplashWords, value);
        if (splash) settings.splash = *splash;
        return splash.has_value();
    }
    if (key == "start") {
        std::optional<Page> page = start_page_of(value);
        if (page) settings.start = *page;
        return page.has_value();
    }
    if (key == "sidebar" || key == "mouse") {
        std::optional<bool> on = value_of(kSwitchWords, value);
        // One switch table serves both keys; the conditional picks which member takes the value.
        if (on) (key == "sidebar" ? settings.sidebar : settings.mouse) = *on;
        return on.has_value();
    }
    // Any key reaching here is "notify": apply is only called for keys in kKeys, and every other
    // one returned above.
    std::optional<ReplyAlert> notify = value_of(kNotifyWords, value);
    if (notify) settings.notify = *notify;
    return notify.has_value();
}

constexpr std::array<std::string_view, 7> kKeys{"colors", "clock", "splash", "start", "sidebar", "mouse", "notify"};

bool is_known_key(std::string_view key) {
    for (std::string_view known : kKeys) {
        if (key == known) return true;
    }
    return false;
}

}  // namespace

ScreenSettingsRead parse_screen_settings(std::string_view text) {
    ScreenSettingsRead result;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, the rest is the last line and text becomes empty, ending the loop;
        // a final "\n" adds no extra line, so the numbers match an editor's.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Dropping "\r" makes files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim_white_space(line);
        // Blank lines and lines starting with '#' after trimming are skipped but still counted.
        if (line.empty() || line.front() == '#') continue;
        const std::string prefix = "line " + std::to_string(number) + ": ";
        // Only the first '=' splits, so "colors=a=b" has the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            result.problems.push_back(prefix + "expected key=value");
            continue;
        }
        const std::string_view key = trim_white_space(line.substr(0, equals));
        const std::string_view value = trim_white_space(line.substr(equals + 1));
        if (!is_known_key(key)) {
            result.problems.push_back(prefix + "unknown setting \"" + std::string(key) + "\"");
        } else if (!apply(result.settings, key, value)) {
            result.problems.push_back(prefix + "\"" + std::string(value) + "\" is not a valid value for " +
                                      std::string(key));
        }
    }
    return result;
}

ScreenSettingsRead read_screen_settings(const std::string& path) {
    ScreenSettingsRead result;
    auto bytes = read_whole_file(path);
    if (!bytes) {
        // A missing file adds no problem and keeps the defaults; any other read error is reported
        // and also keeps them.
        if (bytes.failure().error_number != ENOENT) {
            result.problems.push_back(path + ": cannot read the settings file: " + bytes.error());
        }
        return result;
    }
    if (!is_valid_utf8(*bytes)) {
        result.problems.push_back(path + ": the settings file is not valid UTF-8 text");
        return result;
    }
    result = parse_screen_settings(*bytes);
    for (std::string& problem : result.problems) problem = path + ": " + problem;
    return result;
}

std::string screen_settings_text(const ScreenSettings& settings) {
    std::string text = "# Kelvo settings. Edit here or in the program (Settings page, key 0).\n";
    text += "colors=" + std::string(look_info(settings.look).name) + "\n";
    text += "clock=" + std::string(word_of(kClockWords, settings.clock)) + "\n";
    text += "splash=" + std::string(word_of(kSplashWords, settings.splash)) + "\n";
    text += "start=" + std::string(page_full_name(settings.start)) + "\n";
    text += "sidebar=" + std::string(word_of(kSwitchWords, settings.sidebar)) + "\n";
    text += "mouse=" + std::string(word_of(kSwitchWords, settings.mouse)) + "\n";
    text += "notify=" + std::string(word_of(kNotifyWords, settings.notify)) + "\n";
    return text;
}

Status write_screen_settings(const std::string& path, const ScreenSettings& settings, SaveFailures& failures) {
    // The folder is made (0700) by the safe writer when it is missing.
    Status written = write_file_safely(path, screen_settings_text(settings));
    if (!written) {
        // Stored as "path: error" under the screen-settings kind until a later successful write
        // clears it.
        failures.record(save_kind_screen_settings, path + ": " + written.error());
        return written;
    }
    failures.clear(save_kind_screen_settings);
    return {};
}

std::string settings_problems_status(std::size_t count) {
    // "1 thing to know …" for one, "2 things to know …" for more.
    return std::to_string(count) + " thing" + (count == 1 ? "" : "s") + " to know about the settings file: see Checks.";
}

}  // namespace kelvo
