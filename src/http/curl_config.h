// What curl is told: the whole request as a configuration text on its standard input, so that
// nothing of it (the API key above all) shows in a process listing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/server_address.h"
#include "store/data_file.h"

namespace kelvo {

// A value as curl's configuration reader reads it back: in double quotes, with backslash, double
// quote, tab, line feed, carriage return and vertical tab escaped. Nothing in a value can end
// the line or the quotes early, so no address, key or body can add options of its own.
std::string curl_quote(std::string_view value);

// The configuration for one exchange: output and timeout options, the headers, the body of a
// POST, the key, the certificate rule and the URL, one per line.
std::string curl_config(const Server& server, const ServerAddress& address, std::string_view api_path,
                        std::optional<std::string_view> body, std::uint32_t timeout_seconds);

// How curl's end becomes the user's sentence: nothing for a clean exit with status 0, else the
// message chosen by the exit status, with curl's own words from its error output.
std::optional<std::string> curl_failure(bool exited_normally, int exit_status, std::string_view error_output);

// curl's own words: its first "curl:" line (else the first line that is not blank), without
// the "curl:" and the "(code)" it writes before the text.
std::string curl_said(std::string_view error_output);

}  // namespace kelvo
