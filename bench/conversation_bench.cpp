// Cost of the conversation's formatted lines for one frame of a long chat while a reply arrives:
// with the lines kept between frames, next to formatting the whole conversation every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "screens/cached_conversation.h"
#include "screens/conversation_lines.h"
#include "screens/markdown_lines.h"

namespace {

using kelvo::ArrivingReply;
using kelvo::Chat;
using kelvo::ConversationCache;
using kelvo::FormatOptions;
using kelvo::Message;
using kelvo::Role;
using kelvo::Server;

constexpr int kMessages = 14'270;
const FormatOptions kOptions{kelvo::conversation_format_width(120), true};

const char* const kWords[] = {"the", "train", "left", "early", "because", "tea", "was", "served", "with",
                              "a", "view", "of", "weather", "maps", "and", "small", "`code`", "**bold**",
                              "numbers", "café", "over", "river", "bridges", "quietly", "server", "model"};

// Words picked by a simple sequence, so every run builds the same chat.
std::string prose(unsigned& seed, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        seed = seed * 1103515245U + 12345U;
        if (!text.empty()) text += ' ';
        text += kWords[(seed >> 16) % std::size(kWords)];
    }
    return text + ".";
}

std::string code_block(unsigned& seed, int lines) {
    std::string text = "```python\n";
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245U + 12345U;
        text += "    value_" + std::to_string(i) + " = compute(" + std::to_string(seed % 997) + ", items[" +
                std::to_string(i) + "])  # step\n";
    }
    return text + "```";
}

std::string answer(unsigned& seed, int index) {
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
Chat long_chat() {
    Chat chat;
    unsigned seed = 7;
    chat.messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        Message message;
        message.time = "2026-10-21T10:25:00";
        if (i % 2 == 0) {
            message.role = Role::User;
            message.content = prose(seed, 135);
        } else {
            message.role = Role::Assistant;
            message.model = "llama3.2:3b";
            message.server = "local";
            message.content = answer(seed, i / 2);
        }
        chat.messages.push_back(std::move(message));
    }
    return chat;
}

std::vector<Server> servers() {
    Server server;
    server.id = "local";
    server.name = "Ollama (this computer)";
    return {server};
}

// The reply that arrives, a few bytes at a time as servers send them.
const std::string& reply_text() {
    static const std::string text = [] {
        unsigned seed = 11;
        std::string out;
        for (int i = 0; i < 4; ++i) out += answer(seed, i) + "\n\n";
        return out;
    }();
    return text;
}

constexpr std::size_t kPiece = 6;

std::size_t chat_bytes(const Chat& chat) {
    std::size_t bytes = 0;
    for (const Message& message : chat.messages) bytes += message.content.size();
    return bytes;
}

// The reply grows by one piece per frame and starts again (as a new reply) at its end.
void grow(ArrivingReply& reply) {
    const std::string& full = reply_text();
    if (reply.text.size() >= full.size()) {
        reply.text.clear();
        ++reply.job_number;
    }
    reply.text.append(full, reply.text.size(), kPiece);
}

ArrivingReply new_reply() {
    ArrivingReply reply;
    reply.job_number = 1;
    reply.model = "llama3.2:3b";
    reply.server_name = "Ollama (this computer)";
    reply.server_id = "local";
    return reply;
}

void BM_ReplyFrameKeptLines(benchmark::State& state) {
    const Chat chat = long_chat();
    const std::vector<Server> known = servers();
    ArrivingReply reply = new_reply();
    ConversationCache cache;
    kelvo::update_conversation_cache(cache, chat, &reply, known, kOptions);
    std::size_t lines = 0;
    for (auto _ : state) {
        grow(reply);
        lines = kelvo::update_conversation_cache(cache, chat, &reply, known, kOptions).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["chat_bytes"] = static_cast<double>(chat_bytes(chat));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReplyFrameKeptLines)->Unit(benchmark::kMicrosecond);

// What every frame cost while a reply arrived before the lines were kept.
void BM_ReplyFrameFullFormat(benchmark::State& state) {
    const Chat chat = long_chat();
    const std::vector<Server> known = servers();
    ArrivingReply reply = new_reply();
    std::size_t lines = 0;
    for (auto _ : state) {
        grow(reply);
        lines = kelvo::format_conversation(chat, &reply, known, kOptions).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["chat_bytes"] = static_cast<double>(chat_bytes(chat));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReplyFrameFullFormat)->Unit(benchmark::kMillisecond);

// The frame after the application said a message may have changed (a reply starts or ends):
// every message is looked at again, none formatted.
void BM_FrameAfterInvalidate(benchmark::State& state) {
    const Chat chat = long_chat();
    const std::vector<Server> known = servers();
    ConversationCache cache;
    kelvo::update_conversation_cache(cache, chat, nullptr, known, kOptions);
    for (auto _ : state) {
        cache.invalidate();
        benchmark::DoNotOptimize(kelvo::update_conversation_cache(cache, chat, nullptr, known, kOptions).size());
    }
}
BENCHMARK(BM_FrameAfterInvalidate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
