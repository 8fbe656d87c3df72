// Reading and indented writing of a large chat-like document, side by side with nlohmann::json
// (comparison only; the program itself never uses it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace {

// Deterministic pseudo-random numbers so every run reads the same document.
struct Random {
    // Xorshift state. Any nonzero start works, because a zero state would make next() return zero
    // forever. The fixed start makes every run build the same document.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    // Three shift-xor steps per call. The sequence depends only on the starting state, so the
    // order of the calls below decides every choice in document().
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Reduces next() modulo n, so n must be above zero. For example, below(12) yields 0 to 11.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// Some entries hold quotes, a tab, a newline, a backslash or multi-byte UTF-8, so every writer and
// reader measured here must handle escapes and non-ASCII text.
const char* const kWords[] = {
    "the",   "server",   "model", "reply",  "stream", "token",     "prompt",     "answer",
    "code",  "function", "value", "return", "error",  "terminal",  "request",    "cache",
    "\xC3\xA9t\xC3\xA9",  "na\xC3\xAFve",  "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xF0\x9F\x98\x80", "caf\xC3\xA9",
    "\"quoted\"", "path/to/file", "tab\there", "line\n", "C:\\dir",
};

std::string sentence(Random& random, std::size_t words) {
    std::string out;
    for (std::size_t k = 0; k < words; ++k) {
        // No separator goes before the first word. After that, a draw of 0 out of 12 puts a blank
        // line instead of a space, so about one gap in twelve is a paragraph break. For example, 4
        // words give 3 separators.
        if (k) out += random.below(12) == 0 ? "\n\n" : " ";
        out += kWords[random.below(sizeof kWords / sizeof kWords[0])];
    }
    return out;
}

// About 20 MB of chats as the program stores them: many objects, long message texts with some
// escapes and non-ASCII characters, and numbers of several shapes.
const std::string& document() {
    // The lambda runs once, on the first call. Every benchmark then reads the same string, and the
    // building happens before their timed loops.
    static const std::string text = [] {
        Random random;
        kelvo::JsonValue chats = kelvo::JsonValue::array();
        std::size_t size = 0;
        // The size check runs only between chats, so the loop ends after the first chat that
        // brings the estimate to 20,000,000 or more.
        for (int chat = 0; size < 20'000'000; ++chat) {
            kelvo::JsonValue c = kelvo::JsonValue::object();
            kelvo::set(c, "id", "chat-" + std::to_string(chat));
            kelvo::set(c, "title", sentence(random, 4));
            kelvo::set(c, "model", "llama3.1:8b-instruct-q4_K_M");
            kelvo::set(c, "server", "local");
            kelvo::set(c, "created", 1.7e9 + static_cast<double>(random.below(10'000'000)));
            kelvo::set(c, "temperature", 0.7);
            kelvo::JsonValue messages = kelvo::JsonValue::array();
            // Each chat gets between 4 and 23 messages, alternating user and assistant from a user
            // message.
            const std::size_t count = 4 + random.below(20);
            for (std::size_t m = 0; m < count; ++m) {
                kelvo::JsonValue message = kelvo::JsonValue::object();
                const bool user = m % 2 == 0;
                kelvo::set(message, "role", user ? "user" : "assistant");
                // User texts have 10 to 49 words and assistant texts 60 to 359. The size adds each
                // content plus a flat 120, an estimate rather than the written length.
                const std::string content = sentence(random, user ? 10 + random.below(40) : 60 + random.below(300));
                size += content.size() + 120;
                kelvo::set(message, "content", content);
                // Times are whole numbers held as doubles, next to the integers and fractions
                // below.
                kelvo::set(message, "time", 1.7e9 + static_cast<double>(random.below(10'000'000)));
                if (!user) {
                    // Only assistant messages carry an integer token count, seconds in thousandths
                    // (0 to 99.999) and a flag, so objects differ in their set of keys.
                    kelvo::set(message, "tokens", static_cast<std::int64_t>(random.below(4000)));
                    kelvo::set(message, "seconds", static_cast<double>(random.below(100'000)) / 1000.0);
                    kelvo::set(message, "done", true);
                }
                messages.push_back(std::move(message));
            }
            kelvo::set(c, "messages", std::move(messages));
            chats.push_back(std::move(c));
        }
        kelvo::JsonValue root = kelvo::JsonValue::object();
        kelvo::set(root, "version", 1);
        kelvo::set(root, "chats", std::move(chats));
        return kelvo::to_pretty(root);
    }();
    return text;
}

void BM_ParseKelvo(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        kelvo::JsonParseResult result = kelvo::parse(text);
        if (!result) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(result);
    }
    // Throughput counts input bytes: iterations times the document's size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Instantiated below for nlohmann::json and nlohmann::ordered_json. The latter keeps keys in
// insertion order.
template <class Json>
void BM_ParseNlohmann(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        Json value = Json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PrettyKelvo(benchmark::State& state) {
    // Parsed once before the loop, so only the writing is timed.
    const kelvo::JsonValue value = kelvo::parse(document()).value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = kelvo::to_pretty(value);
        // Output sizes are summed over passes, so throughput is text written. For compact output
        // this is less than the indented input.
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

template <class Json>
void BM_PrettyNlohmann(benchmark::State& state) {
    const Json value = Json::parse(document());
    std::size_t bytes = 0;
    for (auto _ : state) {
        // dump(2) indents by two spaces per level.
        std::string out = value.dump(2);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_CompactKelvo(benchmark::State& state) {
    const kelvo::JsonValue value = kelvo::parse(document()).value();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = kelvo::to_compact(value);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

template <class Json>
void BM_CompactNlohmann(benchmark::State& state) {
    const Json value = Json::parse(document());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = value.dump();
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_ParseKelvo)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ParseNlohmann, nlohmann::json)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ParseNlohmann, nlohmann::ordered_json)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrettyKelvo)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PrettyNlohmann, nlohmann::json)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PrettyNlohmann, nlohmann::ordered_json)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompactKelvo)->Unit(benchmark::kMillisecond);
// Compact writing is compared with nlohmann::json only.
BENCHMARK_TEMPLATE(BM_CompactNlohmann, nlohmann::json)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
