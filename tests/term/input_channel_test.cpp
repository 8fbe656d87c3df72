/*
 * Exercises InputChannel as a queue between threads. Messages come out in the order sent, and
 * close refuses later sends but leaves queued messages receivable. A receive that is waiting on an
 * empty channel wakes for a send or a close made from another thread.
 */
#include "term/input_channel.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvo {
namespace {

using std::chrono::milliseconds;

TEST(InputChannel, DeliversInOrderAndRefusesAfterClose) {
    InputChannel channel;
    // A zero timeout on an empty channel returns nothing at once instead of blocking.
    EXPECT_EQ(channel.receive(milliseconds(0)), std::nullopt);
    ASSERT_TRUE(channel.send(InputMessage::bytes("a")));
    ASSERT_TRUE(channel.send(InputMessage::end()));
    channel.close();
    EXPECT_TRUE(channel.closed());
    EXPECT_FALSE(channel.send(InputMessage::bytes("late")));
    // What was queued before the close can still be received.
    const std::optional<InputMessage> first = channel.receive(milliseconds(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, InputMessage::Kind::Bytes);
    EXPECT_EQ(first->text, "a");
    const std::optional<InputMessage> second = channel.receive(milliseconds(0));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, InputMessage::Kind::End);
    // Once drained, a closed channel yields nothing even when given a timeout.
    EXPECT_EQ(channel.receive(milliseconds(10)), std::nullopt);
}

TEST(InputChannel, WakesAWaitingReceiver) {
    InputChannel channel;
    std::thread sender([&] { channel.send(InputMessage::bytes("x")); });
    const std::optional<InputMessage> got = channel.receive(std::chrono::seconds(30));
    sender.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "x");

    std::thread closer([&] { channel.close(); });
    // A close from another thread ends the 30-second wait with nothing received.
    EXPECT_EQ(channel.receive(std::chrono::seconds(30)), std::nullopt);
    closer.join();
}

}  // namespace
}  // namespace kelvo
