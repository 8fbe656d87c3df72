// /set: changing a request default (temperature, top_p, max_tokens, memory, timeout, stream)
// from the message box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "store/data_file.h"

namespace kelvo {

// What /set made of its argument: the message to show, and whether the defaults changed (a
// refusal leaves them as they were).
struct SettingChange {
    std::string text;
    bool changed = false;
};

// Reads "name value" and changes that default in `data`.
SettingChange change_request_default(DataFile& data, std::string_view argument);

// /set: the change above, the data file saved and the message shown.
void set_command(App& app, std::string_view argument);

// A decimal number with an optional "+" or "-" sign; none for anything else or a number that is
// not finite.
std::optional<double> read_decimal(std::string_view text);

// The shortest decimal that reads back as the same number, without an exponent: 0.7, 1, 2.
std::string shortest_decimal(double value);

}  // namespace kelvo
