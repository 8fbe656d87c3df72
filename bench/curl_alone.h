// The curl program on its own: one POST, the response body written to /dev/null. What any client
// that hands its exchanges to curl cannot go below.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sys/pipes.h"

extern char** environ;

namespace kelvo::bench {

// Runs `curl {flags} -o /dev/null` with the JSON body and waits for it. Returns the body bytes curl
// says it received, or -1 when curl could not be started or did not exit with status 0.
inline std::int64_t fetch_with_curl_alone(const std::string& url, const std::string& body,
                                          const std::string& flags = "-sSk") {
    int report[2];
    if (!open_private_pipe(report)) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    std::string args[] = {"curl", "-q", flags, "-o", "/dev/null", "-w", "%{size_download}",
                          "-H", "Content-Type: application/json", "--data-raw", body, url};
    char* argv[sizeof args / sizeof args[0] + 1];
    for (std::size_t i = 0; i < sizeof args / sizeof args[0]; ++i) argv[i] = args[i].data();
    argv[sizeof args / sizeof args[0]] = nullptr;
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "curl", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; spawned == 0 && (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) said.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR) break;
    }
    ::close(report[0]);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::strtoll(said.c_str(), nullptr, 10);
}

}  // namespace kelvo::bench
