// The key-script language of -k: the keys a dump presses before it prints a page.
#pragma once

#include <string_view>
#include <vector>

#include "keys/key_event.h"
#include "result.h"

namespace kelvo {

struct KeyScriptStep {
    bool wait = false;  // a wait gives background work time to settle; otherwise `key` is pressed
    KeyEvent key;

    static KeyScriptStep press(KeyEvent key) { return {false, std::move(key)}; }
    static KeyScriptStep pause() { return {true, {}}; }
    bool operator==(const KeyScriptStep&) const = default;
};

// Tokens are separated by white space: "2 Down Enter", "a text:hello Enter wait", "C-x",
// "click:3,4". The failure message is the part after "bad key list: ".
Result<std::vector<KeyScriptStep>> parse_key_script(std::string_view script);

}  // namespace kelvo
