// libFuzzer entry for the chat file reader. Any text gives a chat or a failure with a message,
// never a crash; the quick check agrees with the reader whenever it is sure; and a chat that was
// read writes a text that reads back to a chat writing the same text again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/chat_file.h"
#include "store/chat_file_check.h"

namespace {

const kelvo::ChatReadOptions kOptions{std::string("fuzzchat0001"), false, "2026-01-01 10:00"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kelvo::ChatTextVerdict verdict = kelvo::check_chat_text(text);
    const auto chat = kelvo::read_chat(text, kOptions);
    if (!chat) {
        if (chat.error().empty() || verdict == kelvo::ChatTextVerdict::Readable) __builtin_trap();
        return 0;
    }
    if (verdict == kelvo::ChatTextVerdict::Unreadable) __builtin_trap();

    const std::string written = kelvo::write_chat(*chat);
    if (kelvo::check_chat_text(written) == kelvo::ChatTextVerdict::Unreadable) __builtin_trap();
    const auto again = kelvo::read_chat(written, kOptions);
    if (!again) __builtin_trap();
    if (kelvo::write_chat(*again) != written) __builtin_trap();
    return 0;
}
