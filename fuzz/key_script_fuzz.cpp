// libFuzzer entry for the key-script language of -k: any text gives steps or a failure with a
// message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "keys/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const auto steps = kelvo::parse_key_script(script);
    if (!steps) {
        if (steps.error().empty()) __builtin_trap();
        return 0;
    }
    return 0;
}
