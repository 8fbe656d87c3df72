// libFuzzer entry for the data file reader. Any text gives the settings or a failure with a
// message, never a crash. What was read, repaired as after every read, writes a text that reads
// back and writes the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/data_file.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader is handed text already known to be UTF-8.
    const std::string text = kelvo::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    auto read = kelvo::read_data_file(text);
    if (!read) {
        if (read.error().empty()) __builtin_trap();
        return 0;
    }
    kelvo::repair_data_file(*read);
    const std::string written = kelvo::write_data_file(*read);
    auto again = kelvo::read_data_file(written);
    if (!again) __builtin_trap();
    kelvo::repair_data_file(*again);
    if (kelvo::write_data_file(*again) != written) __builtin_trap();
    return 0;
}
