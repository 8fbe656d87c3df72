// The thread that reads the keyboard and passes the bytes to the main loop. It can be paused
// while a shell has the terminal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "result.h"
#include "term/input_channel.h"

namespace kelvo {

class KeyboardReader {
public:
    // Reads from the descriptor (standard input unless a test gives another).
    explicit KeyboardReader(int fd = STDIN_FILENO);
    // Stops the thread and waits for it.
    ~KeyboardReader();
    KeyboardReader(const KeyboardReader&) = delete;
    KeyboardReader& operator=(const KeyboardReader&) = delete;

    // Starts the thread, which sends each chunk read (up to 4096 bytes) to the channel, and at
    // the end the end of input or the read error. The channel must outlive the reader.
    Status start(InputChannel& channel);

    // Asks the thread to stop reading and waits until it has, at most `limit`. True when it
    // acknowledged (or has already ended).
    bool pause(std::chrono::milliseconds limit = std::chrono::seconds(2));
    void resume();

    // Ends the thread and waits for it. Safe to call more than once.
    void stop();

    // True once the thread has ended by itself (end of input, an error, nobody listening) or
    // was stopped.
    bool ended();

private:
    void run(InputChannel& channel);
    // At the top of each read: waits while paused; false when the thread must end.
    bool may_read();
    // Sleeps, unless a stop request comes first; false when it did.
    bool rest(std::chrono::milliseconds time);

    int fd_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pause_requested_ = false;
    bool paused_ = false;
    bool stop_requested_ = false;
    bool finished_ = false;
};

}  // namespace kelvo
