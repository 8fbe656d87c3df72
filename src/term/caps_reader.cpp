/*
 * Works out Unicode, true colour and no-colour support from environment variables, each read
 * through the Environment passed in; the overload without one reads the process's own environment.
 */
#include "term/caps_reader.h"
#include "text/ascii.h"

#include <string>

#include "text/utf8.h"

namespace kelvo {
namespace {

bool set_and_not_empty(const Environment& environment, const std::string& name) {
    return environment.non_empty(name).has_value();
}

bool locale_is_utf8(const Environment& environment) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::optional<std::string> value = environment.non_empty(name);
        if (!value) continue;
        const std::string locale = ascii_lower(*value);
        // Only the first variable that is set decides, so LC_ALL=C with a UTF-8 LANG gives false.
        // The match ignores case.
        return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos;
    }
    return false;
}

}  // namespace

TerminalCaps read_caps(const Environment& environment) {
    TerminalCaps caps;
    caps.unicode = locale_is_utf8(environment);
    // The override is checked after the locale, so it wins; KELVO_ASCII beats KELVO_UNICODE when
    // both are set.
    if (set_and_not_empty(environment, "KELVO_ASCII")) {
        caps.unicode = false;
    } else if (set_and_not_empty(environment, "KELVO_UNICODE")) {
        caps.unicode = true;
    }
    const std::optional<std::string> colorterm = environment.text("COLORTERM");
    // Without COLORTERM, true_colour keeps the default from TerminalCaps.
    if (colorterm) {
        const std::string value = ascii_lower(*colorterm);
        caps.true_colour = value == "truecolor" || value == "24bit";
    }
    caps.no_colour = set_and_not_empty(environment, "NO_COLOR");
    return caps;
}

TerminalCaps read_caps() { return read_caps(Environment::process()); }

}  // namespace kelvo
