// The long chat of the speed benchmarks: about 14,000 messages and 4.8 MB, short questions and
// longer answers with lists, code, quotes and tables, the same on every run.
#pragma once

#include <iterator>
#include <string>

#include "store/chat.h"

namespace kelvo::bench {

inline constexpr int kLongChatMessages = 14'270;
inline const char* const kLongChatWords[] = {
    "the", "train", "left",  "early",  "because", "tea",     "was",     "served", "with",
    "a",   "view",  "of",    "weather", "maps",   "and",     "small",   "`code`", "**bold**",
    "numbers", "café", "over", "river", "bridges", "quietly", "server", "model"};

// Words picked by a simple sequence, so every run builds the same chat.
inline std::string prose(unsigned& seed, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        seed = seed * 1103515245U + 12345U;
        if (!text.empty()) text += ' ';
        text += kLongChatWords[(seed >> 16) % std::size(kLongChatWords)];
    }
    return text + ".";
}

inline std::string code_block(unsigned& seed, int lines) {
    std::string text = "```python\n";
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245U + 12345U;
        text += "    value_" + std::to_string(i) + " = compute(" + std::to_string(seed % 997) + ", items[" +
                std::to_string(i) + "])  # step\n";
    }
    return text + "```";
}

inline std::string answer(unsigned& seed, int index) {
    std::string text = prose(seed, 260) + "\n\n";
    switch (index % 5) {
        case 0: text += "- " + prose(seed, 50) + "\n- " + prose(seed, 60) + "\n  - " + prose(seed, 40) + "\n"; break;
        case 1: text += code_block(seed, 6) + "\n"; break;
        case 2: text += "1. " + prose(seed, 40) + "\n2. " + prose(seed, 70) + "\n> " + prose(seed, 60) + "\n"; break;
        case 3: text += "| name | value |\n|---|---|\n| speed | 42 |\n| " + prose(seed, 20) + " | 7 |\n"; break;
        default: text += "## " + prose(seed, 20) + "\n" + prose(seed, 120) + "\n"; break;
    }
    return text + prose(seed, 90);
}

// About 14,000 messages and 4.8 MB: short questions, longer answers with lists, code, quotes and tables.
// Its answers name `server` as the server they came from.
inline Chat long_chat(const std::string& server = "local") {
    Chat chat;
    unsigned seed = 7;
    chat.messages.reserve(kLongChatMessages);
    for (int i = 0; i < kLongChatMessages; ++i) {
        Message message;
        message.time = "2026-10-21T10:25:00";
        if (i % 2 == 0) {
            message.role = Role::User;
            message.content = prose(seed, 135);
        } else {
            message.role = Role::Assistant;
            message.model = "llama3.2:3b";
            message.server = server;
            message.content = answer(seed, i / 2);
        }
        chat.messages.push_back(std::move(message));
    }
    return chat;
}

}  // namespace kelvo::bench
