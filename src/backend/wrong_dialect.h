// When a failure looks like the server speaks the other API, ask it in that API and say so,
// so that the user learns which setting to change rather than just that something failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "http/request_error.h"
#include "store/data_file.h"

namespace kelvo {

// The model-list request in the other dialect waits this long at most.
inline constexpr std::uint32_t kOtherDialectTimeout = 4;

// Whether the failure is worth a question in the other dialect: statuses 405 and 501, a 404
// that is not about a missing model, or words of a server that does not know the path.
bool might_be_other_dialect(const RequestError& failure);

// "This server speaks the {other} API, not {configured} ({n} model(s) found there). ..." with
// the first failure's words.
std::string wrong_dialect_message(ApiKind configured, std::size_t models_found, std::string_view first_failure);

// Whether a failure message is one made by wrong_dialect_message: the server answered, only in
// the other API.
bool is_wrong_dialect_message(std::string_view message);

// The failure, or the wrong-dialect message when the server answers a model list in the other
// dialect. The server record is not changed.
RequestError check_wrong_dialect(const Server& server, RequestError failure);

}  // namespace kelvo
