// Shared pieces of the tool-server tests: where the real servers are installed, the fake server
// of tests/mcp/fake_tool_server.py, server-everything over HTTP, and process checks.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "store/tool_server.h"

// Declared here because the HTTP fixture copies the running test's whole environment from it into
// the spawned server's environment.
extern char** environ;

namespace kelvo::testing {

using namespace std::chrono_literals;

// KELVO_MCP_SERVERS_DIR must be defined when this header is compiled, and both entry paths below
// are built from it.
inline const std::string kToolServersDir = KELVO_MCP_SERVERS_DIR;
// ASSERT_TOOL_SERVERS_INSTALLED checks this file and kFilesystemEntry, so a missing install fails
// the test with the setup hint.
inline const std::string kEverythingEntry =
    kToolServersDir + "/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
inline const std::string kFilesystemEntry =
    kToolServersDir + "/node_modules/@modelcontextprotocol/server-filesystem/dist/index.js";
inline const std::string kFakeServer = std::string(KELVO_SOURCE_DIR) + "/tests/mcp/fake_tool_server.py";

// The real servers are part of the test set-up: a machine without them fails, it does not skip.
#define ASSERT_TOOL_SERVERS_INSTALLED()                                                                     \
    ASSERT_TRUE(std::filesystem::exists(kelvo::testing::kEverythingEntry) &&                               \
                std::filesystem::exists(kelvo::testing::kFilesystemEntry))                                  \
        << "The MCP test servers are not installed in " << kelvo::testing::kToolServersDir                  \
        << ": run scripts/setup.sh test"

// A server started as a child process and spoken to over its standard input and output; the last
// word "stdio" is passed to the script as its argument.
inline ToolServer everything_over_stdio() {
    ToolServer server;
    server.id = "everything";
    server.name = "Everything";
    server.command = {"node", kEverythingEntry, "stdio"};
    return server;
}

// The folder goes last in the command, so it reaches the filesystem server as its final argument.
inline ToolServer filesystem_server(const std::string& folder) {
    ToolServer server;
    server.id = "files";
    server.name = "Files";
    server.command = {"node", kFilesystemEntry, folder};
    return server;
}

// Options are appended after the script path in the order given, so they reach the fake server as
// its command-line arguments.
inline ToolServer fake_server(const std::vector<std::string>& options = {}) {
    ToolServer server;
    server.id = "fake";
    server.name = "Fake";
    server.command = {"python3", kFakeServer};
    server.command.insert(server.command.end(), options.begin(), options.end());
    return server;
}

// Binding with port 0 lets the kernel pick a free port, and getsockname reads back which one; the
// socket is closed before returning so the server can bind that port.
inline std::uint16_t free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Serves as the readiness probe: connect succeeds only while something listens on that loopback
// port.
inline bool accepts_connections(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// server-everything over streamable HTTP on a free loopback port, for the life of the object.
class EverythingOverHttp {
public:
    // The port is chosen before the spawn so that PORT and url() agree; the constructor then waits
    // for the server rather than failing, and tests learn the outcome from ready().
    EverythingOverHttp() : port_(free_loopback_port()) {
        // argv and envp hold pointers into these strings' buffers, so words and variables must
        // stay alive until posix_spawnp has returned.
        std::vector<std::string> words = {"node", kEverythingEntry, "streamableHttp"};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        // Copies every inherited variable so the child sees the test's own environment, with PORT
        // added at the end.
        for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
        variables.push_back("PORT=" + std::to_string(port_));
        std::vector<char*> envp;
        for (std::string& entry : variables) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // All three standard streams go to /dev/null, so the server's output never mixes into test
        // output and it never waits on input.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // With SETPGROUP and group 0 the child leads a new process group whose id equals its pid;
        // the destructor relies on this to signal the whole group.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        // posix_spawnp searches PATH for node; a nonzero return leaves pid_ at -1, which makes
        // ready() false and the destructor do nothing.
        if (::posix_spawnp(&pid_, "node", &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // Polls every 50 ms for up to 20 s and stops as soon as the port accepts connections; if
        // it never does, the constructor still returns.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (pid_ > 0 && !accepts_connections(port_) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(50ms);
        }
    }
    // A negative pid sends SIGKILL to every process in the child's group, and waitpid then reaps
    // the direct child so no zombie is left.
    ~EverythingOverHttp() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // Copying is deleted because two copies would each kill and reap the same process group.
    EverythingOverHttp(const EverythingOverHttp&) = delete;
    EverythingOverHttp& operator=(const EverythingOverHttp&) = delete;

    // Probes the port again on each call instead of trusting the result of the constructor's wait.
    bool ready() const { return pid_ > 0 && accepts_connections(port_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/mcp"; }

private:
    std::uint16_t port_;
    pid_t pid_ = -1;
};

// The entry carries only a copy of the URL and no command, so it is reached over HTTP; the
// EverythingOverHttp object must still be alive when it is used.
inline ToolServer everything_over_http(const EverythingOverHttp& running) {
    ToolServer server;
    server.id = "everything-http";
    server.name = "Everything over HTTP";
    server.url = running.url();
    return server;
}

// The process id a fake server wrote, waiting a little for the file.
inline pid_t pid_in(const std::string& file) {
    // Up to 200 tries 10 ms apart, about 2 s; the file is reopened on each try, so a file written
    // later is still read. The result is -1 if no positive number ever appears.
    for (int tries = 0; tries < 200; ++tries) {
        std::ifstream in(file);
        pid_t pid = 0;
        if (in >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// True when no such process runs any more (gone, or a zombie nobody has reaped yet).
inline bool process_gone(pid_t pid) {
    // Signal 0 only checks whether the pid exists; ESRCH means it does not. Any other error, such
    // as EPERM, falls through to the /proc check.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    // A /proc stat line reads "pid (name) state ...". The name may hold spaces or ')', so the
    // state is found two characters after the last ')': in "123 (python3) Z 1", close is 12 and
    // index 14 holds 'Z'.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // No stat line to read means the process entry no longer exists.
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    // A line too short to hold a state after ')' counts as still running.
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A process already gone returns true on the first check, even with a zero limit; false comes only
// once the limit has passed while it still runs.
inline bool process_gone_within(pid_t pid, std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!process_gone(pid)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

}  // namespace kelvo::testing
