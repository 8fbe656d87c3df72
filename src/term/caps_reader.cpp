#include "term/caps_reader.h"

#include <string>

#include "text/utf8.h"

namespace kelvo {
namespace {

std::string folded(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool set_and_not_empty(const EnvironmentLookup& environment, const std::string& name) {
    const std::optional<std::string> value = environment(name);
    return value && !value->empty();
}

bool locale_is_utf8(const EnvironmentLookup& environment) {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::optional<std::string> value = environment(name);
        if (!value || value->empty() || !is_valid_utf8(*value)) continue;
        const std::string locale = folded(*value);
        return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos;
    }
    return false;
}

}  // namespace

TerminalCaps read_caps(const EnvironmentLookup& environment) {
    TerminalCaps caps;
    caps.unicode = locale_is_utf8(environment);
    if (set_and_not_empty(environment, "KELVO_ASCII")) {
        caps.unicode = false;
    } else if (set_and_not_empty(environment, "KELVO_UNICODE")) {
        caps.unicode = true;
    }
    const std::optional<std::string> colorterm = environment("COLORTERM");
    if (colorterm) {
        const std::string value = folded(*colorterm);
        caps.true_colour = value == "truecolor" || value == "24bit";
    }
    caps.no_colour = set_and_not_empty(environment, "NO_COLOR");
    return caps;
}

TerminalCaps read_caps() { return read_caps(process_environment); }

}  // namespace kelvo
