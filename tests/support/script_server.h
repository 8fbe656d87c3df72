// A real HTTP server on 127.0.0.1 for tests, played from a script of exact bytes, pauses and
// hand-offs with the test, so that tests can send what real (and broken) servers send.
// Every wait is bounded: a script that gets stuck gives up after kServerPatience.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {

inline constexpr std::chrono::seconds kServerPatience{20};

struct ServerStep {
    enum class Kind { ReadRequest, Send, SendRepeated, SendForever, Pause, Mark, WaitGate, HoldOpen };
    Kind kind = Kind::Send;
    std::string bytes;
    std::uint64_t count = 0;
    std::chrono::milliseconds pause{0};
    int number = 0;
};

// Reads the request head and the body its Content-Length announces.
ServerStep read_request();
ServerStep send(std::string bytes);
// Sends count copies of byte, without building them in memory.
ServerStep send_repeated(char byte, std::uint64_t count);
// Sends the bytes again and again until the client closes the connection (or the server stops).
ServerStep send_forever(std::string bytes);
// Waits before the next step, so that what follows arrives in a separate read.
ServerStep pause(std::chrono::milliseconds time);
// Tells the test that the script got here (see wait_for_mark).
ServerStep mark(int number);
// Waits until the test opens the gate (see open_gate).
ServerStep wait_gate(int number);
// Keeps the connection open, reading and dropping whatever comes, until the client closes it.
ServerStep hold_open();

// The end of a script closes the connection. A send that the client refuses (it closed) ends the
// script early.
using ServerScript = std::vector<ServerStep>;

class ScriptServer {
public:
    // Serves one connection per script, in order.
    explicit ScriptServer(ServerScript script);
    explicit ScriptServer(std::vector<ServerScript> scripts);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void open_gate(int number);
    // True once the script reached mark(number); false after kServerPatience.
    bool wait_for_mark(int number);
    // Waits until every script has ended (or kServerPatience passed); true when they all did.
    bool wait_until_done();
    // True when every script has ended, without waiting.
    bool finished();

    // The requests read so far, one per read_request step.
    std::vector<std::string> requests();
    // Bytes the client accepted across all connections.
    std::uint64_t bytes_sent();
    // True when some send failed because the client had closed the connection.
    bool client_went_away();

private:
    void serve();
    bool run_script(int connection, const ServerScript& script);
    bool wait_readable(int fd);
    bool wait_writable(int fd);
    bool send_bytes(int connection, const char* data, std::size_t size);

    std::vector<ServerScript> scripts_;
    int listener_ = -1;
    int stop_pipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point deadline_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool done_ = false;
    std::set<int> gates_;
    std::set<int> marks_;
    std::vector<std::string> requests_;
    std::uint64_t bytes_sent_ = 0;
    bool client_went_away_ = false;

    std::thread thread_;
};

}  // namespace kelvo::testing
