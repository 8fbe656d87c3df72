// libFuzzer entry for the readers of Markdown and plain-text exports.
// 1. Any text given to read_export, read_markdown_export and read_plain_text_export gives an
//    import or nothing, never a crash; an import always has a message.
// 2. A chat built from the input (roles and texts) comes back from both of our exports with the
//    same roles and texts. The exports are laid out for people and the readers are strict about
//    the layout, so this holds only for texts that cannot look like layout. The texts are made
//    from an alphabet without the characters that open fences ("`", "~"), draw the plain-text
//    rule ("-") or end lines with a carriage return, and neither start nor end with a line feed
//    (the readers drop line feeds at either end of a message). "#", "[", "]", "*" and spaces are
//    in: without letters they cannot form a "## You" or "[time] Assistant" header.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/export_readers.h"
#include "exchange/export_text.h"
#include "store/chat.h"

namespace {

void check_import(const std::optional<kelvo::ImportedExport>& import) {
    if (import && import->messages.empty()) __builtin_trap();
}

// Sixteen pieces of text, picked by four bits each.
constexpr std::string_view kPieces[16] = {"a", "b", " ", "\n", "#", "## ", "[", "] ", "*", "\t", "é", "漢",
                                          "\n\n", "()", ".", "0"};

std::string text_from(std::string_view bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        text += kPieces[byte & 15];
        text += kPieces[byte >> 4];
    }
    const std::size_t first = text.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of('\n') - first + 1);
}

void check_round_trip(std::string_view bytes) {
    // Messages are separated by a zero byte; each one's first byte picks the role.
    kelvo::Chat chat;
    chat.title = "Fuzzed";
    chat.created = chat.updated = "2026-01-01 10:00";
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view part = bytes.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        kelvo::Message message;
        message.role = (part[0] & 1) != 0 ? kelvo::Role::Assistant : kelvo::Role::User;
        message.content = text_from(part.substr(1));
        message.time = "2026-01-01 10:00";
        chat.messages.push_back(std::move(message));
    }
    if (chat.messages.empty()) return;

    const std::string markdown = kelvo::markdown_export(chat, "2026-01-02");
    const std::string plain = kelvo::plain_text_export(chat, "2026-01-02");
    for (const auto& import : {kelvo::read_markdown_export(markdown), kelvo::read_plain_text_export(plain),
                               kelvo::read_export(markdown), kelvo::read_export(plain)}) {
        if (!import || import->messages.size() != chat.messages.size()) __builtin_trap();
        for (std::size_t i = 0; i < chat.messages.size(); ++i) {
            const kelvo::ImportedMessage& got = import->messages[i];
            if (got.role != chat.messages[i].role || got.content != chat.messages[i].content ||
                got.time != chat.messages[i].time) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_import(kelvo::read_markdown_export(bytes));
    check_import(kelvo::read_plain_text_export(bytes));
    check_import(kelvo::read_export(bytes));
    check_round_trip(bytes);
    return 0;
}
