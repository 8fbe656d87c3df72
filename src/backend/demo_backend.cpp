/*
 * Produces the demo server's replies without any network. demo_reply_text picks a fixed text from
 * the marker words in the last user message. demo_reply_pieces cuts that text into word-sized
 * pieces. DemoBackend::send_chat hands the pieces to on_text one at a time, pausing after each on
 * the injected DemoClock. The cancel handle is checked before each piece and during each pause, so
 * a stop takes effect within one wait step. A server url containing "down" makes both list_models
 * and send_chat fail before any text is produced.
 */
#include "backend/demo_backend.h"

#include <algorithm>
#include <thread>

#include "backend/reply_json.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

constexpr std::string_view kSwitchedOff =
    "The demo server at this address is switched off (its address contains \"down\").";
constexpr std::string_view kAskedToFail = "The demo server was asked to fail (your message contains [fail]).";
constexpr std::string_view kCutShort =
    "The reply ended early: the server closed the connection before it finished. What arrived is kept.";

constexpr std::string_view kSlowSentence =
    "This reply is made deliberately slow so that you can press Esc and see it stop. ";
constexpr int kSlowRepeats = 40;
constexpr std::string_view kCutReply = "This reply starts well but the connection drops before it is";
constexpr std::size_t kMaxEchoCharacters = 200;

// Short enough that a stop is felt at once, long enough not to spin.
constexpr std::chrono::milliseconds kDemoWaitStep{5};

// Plain substring search, so a marker anywhere in the message counts, inside other words too; an
// empty word always matches.
bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool switched_off(const Server& server) { return contains(server.url, "down"); }

RequestError failure(std::string_view message) { return RequestError{std::string(message), std::nullopt}; }

// Searching from the end makes the latest user message win. With no user message the prompt is
// empty, which falls through to the echo reply with nothing between its quotes.
std::string_view last_user_prompt(const std::vector<ChatMessage>& messages) {
    const auto last = std::find_if(messages.rbegin(), messages.rend(),
                                   [](const ChatMessage& message) { return message.role == "user"; });
    return last == messages.rend() ? std::string_view() : std::string_view(last->content);
}

// Only the first line is echoed, and a CRLF ending loses its '\r': "hi\r\nthere" gives "hi".
std::string_view first_line(std::string_view text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return text;
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Sleeps for duration in short steps, returning early once the request is cancelled.
void wait_unless_cancelled(std::chrono::milliseconds duration, const CancelHandle& cancel, const DemoClock& clock) {
    // The deadline is fixed once, so sleeps that run over their step do not lengthen the total
    // wait.
    const auto until = clock.now() + duration;
    while (!cancel.is_cancelled()) {
        const auto left = until - clock.now();
        // A 120 ms pause with 5 ms steps takes about 24 sleeps, or exactly 24 with a clock that
        // moves only when slept on.
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        // The last sleep is cut to what is left: with 3 ms left it sleeps 3 ms, not 5.
        clock.sleep_for(std::min<std::chrono::steady_clock::duration>(left, kDemoWaitStep));
    }
}

}  // namespace

// The real clock; tests pass their own DemoClock to the constructor instead.
DemoClock steady_demo_clock() {
    return DemoClock{[] { return std::chrono::steady_clock::now(); },
                     [](std::chrono::steady_clock::duration duration) { std::this_thread::sleep_for(duration); }};
}

// The markers are tried in the order fail, code, slow, cut, and the first match wins: "[fail]
// [code]" gives nothing.
std::optional<std::string> demo_reply_text(std::string_view prompt, std::string_view model) {
    if (contains(prompt, "[fail]")) return std::nullopt;
    if (contains(prompt, "[code]")) {
        return "Here is a small example from " + std::string(model) +
               ":\n\n"
               "```rust\n"
               "fn main() {\n"
               "    println!(\"hello from the demo server\");\n"
               "}\n"
               "```\n\n"
               "That is all it does.";
    }
    if (contains(prompt, "[slow]")) {
        std::string reply;
        // Reserving the exact final size, 40 copies of the sentence, lets the loop append without
        // regrowing.
        reply.reserve(kSlowSentence.size() * kSlowRepeats);
        for (int i = 0; i < kSlowRepeats; ++i) reply += kSlowSentence;
        return reply;
    }
    // "[cut]" only shortens the text here; send_chat reports the dropped connection after the last
    // piece.
    if (contains(prompt, "[cut]")) return std::string(kCutReply);
    return "This is the built-in demo server (" + std::string(model) +
           "). It cannot think, but it can echo: you said \"" +
           std::string(first_characters(first_line(prompt), kMaxEchoCharacters)) +
           "\". Add a real server on the Servers page to talk to a real model.";
}

// Each space or line feed stays at the end of its piece, so joining the pieces gives back the
// reply exactly: "a b\nc" gives "a ", "b\n", "c". An empty reply gives no pieces.
std::vector<std::string_view> demo_reply_pieces(std::string_view reply) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < reply.size(); ++i) {
        if (reply[i] == ' ' || reply[i] == '\n') {
            pieces.push_back(reply.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < reply.size()) pieces.push_back(reply.substr(start));
    return pieces;
}

// The timeout is ignored; only a "down" address makes the list fail.
Result<ModelList, RequestError> DemoBackend::list_models(const Server& server, std::uint32_t) const {
    if (switched_off(server)) return failure(kSwitchedOff);
    return ModelList{kDemoModel, kDemoLargeModel};
}

Result<void, RequestError> DemoBackend::send_chat(const Server& server, std::string_view model,
                                                  const std::vector<ChatMessage>& messages,
                                                  const RequestOptions&, std::shared_ptr<CancelHandle> cancel,
                                                  const OnText& on_text) const {
    if (switched_off(server)) return failure(kSwitchedOff);
    const std::string_view prompt = last_user_prompt(messages);
    // An empty model name shows up in the reply as kDemoModel.
    const std::optional<std::string> reply = demo_reply_text(prompt, model.empty() ? kDemoModel : model);
    if (!reply) return failure(kAskedToFail);

    // Both pauses come from the constructor, so tests can set the "[slow]" pause to zero.
    const std::chrono::milliseconds pause = contains(prompt, "[slow]") ? slow_pause_ : pause_;
    const CancelHandle stop_never;
    // Without a shared handle, a local one that nothing else can cancel is used, so the loop below
    // needs no null checks.
    const CancelHandle& stop = cancel ? *cancel : stop_never;
    for (const std::string_view piece : demo_reply_pieces(*reply)) {
        // A stop ends with success, keeping the pieces already sent.
        if (stop.is_cancelled()) return {};
        on_text(piece);
        // A zero pause skips the clock entirely. The pause also follows the last piece, which is
        // why a stop can land after all the text.
        if (pause > std::chrono::milliseconds::zero()) wait_unless_cancelled(pause, stop, clock_);
    }
    // A reply stopped during its last pause was stopped, not cut off.
    if (contains(prompt, "[cut]") && !stop.is_cancelled()) return failure(kCutShort);
    return {};
}

}  // namespace kelvo
