/*
 * Drives KeyboardReader on the read end of a pipe and checks what it posts to an InputChannel.
 * Typed bytes arrive as Bytes messages of at most 4096 bytes, End comes when the write end closes,
 * and Error carries the errno text when read fails. Nothing is read while the reader is paused,
 * and the reader ends once its channel is closed. The helpers poll in 100 ms slices under a
 * ten-second deadline, so a reader that never delivers fails the test instead of hanging it.
 */
#include "term/keyboard_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "term/terminal_output.h"

namespace kelvo {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A pipe standing in for the keyboard.
struct Pipe {
    // Both ends stay -1 when pipe2 fails, and every later close skips a negative descriptor.
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    ~Pipe() {
        close_write();
        if (read_end >= 0) ::close(read_end);
    }
    // Resetting to -1 makes a second call, including the one in the destructor, do nothing. This
    // lets a test close the write end early to mark the end of input.
    void close_write() {
        if (write_end >= 0) ::close(write_end);
        write_end = -1;
    }
    void type(std::string_view bytes) { ASSERT_TRUE(write_all_bytes(write_end, bytes)); }
};

// Collects chunks until `wanted` bytes came or the deadline passed.
std::string receive_bytes(InputChannel& channel, std::size_t wanted) {
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    // Stops at whichever comes first, so a short result means the deadline passed. A message that
    // is not Bytes fails the expectation, but its text is still appended.
    while (bytes.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        const std::optional<InputMessage> message = channel.receive(milliseconds(100));
        if (!message) continue;
        EXPECT_EQ(message->kind, InputMessage::Kind::Bytes) << message->text;
        bytes += message->text;
    }
    return bytes;
}

// The first message that is not bytes, within the deadline.
std::optional<InputMessage> receive_ending(InputChannel& channel) {
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<InputMessage> message = channel.receive(milliseconds(100));
        // Bytes messages are dropped here, so leftover input cannot hide the End or Error that
        // follows it.
        if (message && message->kind != InputMessage::Kind::Bytes) return message;
    }
    return std::nullopt;
}

TEST(KeyboardReader, SendsWhatIsTypedThenTheEndOfInput) {
    Pipe keyboard;
    InputChannel channel;
    KeyboardReader reader(keyboard.read_end);
    ASSERT_TRUE(reader.start(channel));
    keyboard.type("hello\x1b[A");
    // 8 is the five letters of hello plus the three bytes after them.
    EXPECT_EQ(receive_bytes(channel, 8), "hello\x1b[A");
    // A closed pipe reads empty at once, again and again: that is the end of input.
    keyboard.close_write();
    const std::optional<InputMessage> ending = receive_ending(channel);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->kind, InputMessage::Kind::End);
    reader.stop();
}

TEST(KeyboardReader, SendsLargeInputInChunksOfAtMost4096Bytes) {
    Pipe keyboard;
    InputChannel channel;
    KeyboardReader reader(keyboard.read_end);
    ASSERT_TRUE(reader.start(channel));
    // 20000 bytes is more than four full 4096-byte chunks, so at least five messages must arrive,
    // and each one is checked.
    const std::string typed(20000, 'k');
    keyboard.type(typed);
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    while (got.size() < typed.size() && std::chrono::steady_clock::now() < deadline) {
        const std::optional<InputMessage> message = channel.receive(milliseconds(100));
        if (!message) continue;
        ASSERT_EQ(message->kind, InputMessage::Kind::Bytes);
        EXPECT_FALSE(message->text.empty());
        EXPECT_LE(message->text.size(), 4096u);
        got += message->text;
    }
    EXPECT_EQ(got, typed);
}

TEST(KeyboardReader, ReportsAReadError) {
    // Reading a folder fails with an error that is not an interruption.
    const int folder = ::open("/", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    InputChannel channel;
    {
        // Scoped so that the reader is destroyed before the directory descriptor is closed below.
        KeyboardReader reader(folder);
        ASSERT_TRUE(reader.start(channel));
        const std::optional<InputMessage> ending = receive_ending(channel);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->kind, InputMessage::Kind::Error);
        EXPECT_EQ(ending->text, std::generic_category().message(EISDIR));
    }
    ::close(folder);
}

TEST(KeyboardReader, PausedReaderLeavesTheInputAlone) {
    Pipe keyboard;
    InputChannel channel;
    KeyboardReader reader(keyboard.read_end);
    ASSERT_TRUE(reader.start(channel));
    ASSERT_TRUE(reader.pause());
    keyboard.type("typed for the shell");
    // Nothing may be read while paused: the bytes are still in the pipe afterwards.
    EXPECT_EQ(channel.receive(milliseconds(200)), std::nullopt);
    reader.resume();
    // 19 is the length of the typed text; all of it arrives after resume, so none was consumed
    // during the pause.
    EXPECT_EQ(receive_bytes(channel, 19), "typed for the shell");
}

TEST(KeyboardReader, StopsWhileWaitingOrPaused) {
    Pipe keyboard;
    InputChannel channel;
    // Both readers use the same pipe read end, but the first is stopped before the second starts.
    KeyboardReader waiting(keyboard.read_end);
    ASSERT_TRUE(waiting.start(channel));
    waiting.stop();  // returns although nothing is ever typed
    waiting.stop();

    KeyboardReader paused(keyboard.read_end);
    ASSERT_TRUE(paused.start(channel));
    ASSERT_TRUE(paused.pause());
    paused.stop();
}

TEST(KeyboardReader, EndsWhenNobodyListens) {
    Pipe keyboard;
    InputChannel channel;
    KeyboardReader reader(keyboard.read_end);
    ASSERT_TRUE(reader.start(channel));
    channel.close();
    keyboard.type("x");
    // The reader notices the closed channel on its next chunk and ends.
    const auto deadline = std::chrono::steady_clock::now() + seconds(10);
    // Polls ended() every 5 ms, because the closed channel can carry no message about the ending.
    while (!reader.ended() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    EXPECT_TRUE(reader.ended());
}

TEST(WriteAllBytes, WritesEverythingThroughAPipe) {
    Pipe pipe;
    // One mebibyte is far more than a pipe usually buffers, so write_all_bytes must keep writing
    // while the drain thread empties the pipe.
    const std::string text(1 << 20, 'w');
    std::string got;
    std::thread drain([&] {
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(pipe.read_end, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
    });
    EXPECT_TRUE(write_all_bytes(pipe.write_end, text));
    pipe.close_write();
    drain.join();
    EXPECT_EQ(got, text);
    // A negative descriptor is reported as a failure.
    EXPECT_FALSE(write_all_bytes(-1, "x"));
}

}  // namespace
}  // namespace kelvo
