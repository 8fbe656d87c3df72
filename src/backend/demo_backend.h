// The built-in demo server: answers every server from inside the program, so the whole program
// can be tried (and tested) without a model server. Words in the user's message make it fail,
// stream slowly or drop the connection. It never touches the network.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/backend.h"

namespace kelvo {

// The pause after each piece when the message asks for a slow reply.
inline constexpr std::chrono::milliseconds kDemoSlowPause{120};

// The two model names every demo server offers.
inline constexpr const char* kDemoModel = "demo-echo";
inline constexpr const char* kDemoLargeModel = "demo-echo-large";

// What the pauses are measured and slept on: the steady clock, or in tests one that moves only
// when slept on, so the pacing can be checked without waiting.
struct DemoClock {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::steady_clock::duration)> sleep_for;
};

DemoClock steady_demo_clock();

class DemoBackend final : public Backend {
public:
    // pause follows each piece of reply text (zero: none, so dump mode prints at once);
    // slow_pause replaces it for a "[slow]" message and exists so that tests need not wait.
    explicit DemoBackend(std::chrono::milliseconds pause,
                         std::chrono::milliseconds slow_pause = kDemoSlowPause,
                         DemoClock clock = steady_demo_clock())
        : pause_(pause), slow_pause_(slow_pause), clock_(std::move(clock)) {}

    // The wait after each piece of an ordinary reply.
    std::chrono::milliseconds pause() const { return pause_; }

    Result<ModelList, RequestError> list_models(const Server& server,
                                                std::uint32_t timeout_seconds) const override;

    Result<void, RequestError> send_chat(const Server& server, std::string_view model,
                                         const std::vector<ChatMessage>& messages,
                                         const RequestOptions& options,
                                         std::shared_ptr<CancelHandle> cancel,
                                         const OnText& on_text) const override;

private:
    std::chrono::milliseconds pause_;
    std::chrono::milliseconds slow_pause_;
    DemoClock clock_;
};

// The reply text the demo server gives to prompt from model (already "demo-echo" when empty),
// or nothing when the prompt asks it to fail.
std::optional<std::string> demo_reply_text(std::string_view prompt, std::string_view model);

// The reply cut into the pieces it arrives in: each ends after a space or a line feed; text
// after the last one is a final piece.
std::vector<std::string_view> demo_reply_pieces(std::string_view reply);

}  // namespace kelvo
