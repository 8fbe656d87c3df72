// Signals from outside become messages for the main loop, and stopping puts the old handling back.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>

#include "term/outside_signals.h"

namespace kelvo {
namespace {

// Holds the last signal number the earlier handler received; 0 means it never ran.
std::atomic<int> earlier_handler_saw{0};
void earlier_handler(int number) { earlier_handler_saw = number; }

TEST(OutsideSignals, EachArrivesAsAMessageAndStoppingRestoresTheEarlierHandler) {
    struct sigaction earlier {};
    earlier.sa_handler = earlier_handler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction saved[std::size(kEndingSignals)];
    // Installs earlier_handler for every ending signal and saves what was there before. The test
    // can then check that the handler comes back, and undo its own change at the end.
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &earlier, &saved[i]);

    InputChannel channel;
    {
        OutsideSignals signals;
        ASSERT_TRUE(signals.start(channel));
        for (const int number : kEndingSignals) {
            ASSERT_EQ(::raise(number), 0);
            const std::optional<InputMessage> message = channel.receive(std::chrono::seconds(5));
            ASSERT_TRUE(message) << number;
            EXPECT_EQ(message->kind, InputMessage::Kind::Signal);
            EXPECT_EQ(message->signal_number, number);
        }
        // While OutsideSignals is started, raised signals reach only the channel and never the
        // earlier handler.
        EXPECT_EQ(earlier_handler_saw.load(), 0);
        signals.stop();
        signals.stop();  // a second stop is harmless
    }
    // After the scope ends, SIGTERM reaches the earlier handler again and no message is queued.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(earlier_handler_saw.load(), SIGTERM);
    EXPECT_FALSE(channel.try_receive());
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &saved[i], nullptr);
}

}  // namespace
}  // namespace kelvo
