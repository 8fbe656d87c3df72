// Cost of the conversation's formatted lines for one frame of a long chat while a reply arrives:
// with the lines kept between frames, next to formatting the whole conversation every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "long_chat.h"
#include "app/pages/chat/cached_conversation.h"
#include "app/pages/chat/conversation_lines.h"
#include "app/pages/chat/markdown_lines.h"

namespace {

using kelvo::ArrivingReply;
using kelvo::Chat;
using kelvo::ConversationCache;
using kelvo::FormatOptions;
using kelvo::Message;
using kelvo::Role;
using kelvo::Server;

const FormatOptions kOptions{kelvo::conversation_format_width(120), true};

using kelvo::bench::answer;
using kelvo::bench::long_chat;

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
