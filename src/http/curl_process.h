// A running curl: started with its three pipes, its error output collected by a thread of its
// own, and stopped from any thread. The process record is shared by the exchange that reads
// curl's output and by the cancel handle, under one mutex, so that a cancel and a normal end
// never both wait for the process.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "http/byte_source.h"
#include "http/cancel_handle.h"
#include "result.h"

namespace kelvo {

class CurlProcess {
public:
    CurlProcess(pid_t pid, int input_fd);
    ~CurlProcess();
    CurlProcess(const CurlProcess&) = delete;
    CurlProcess& operator=(const CurlProcess&) = delete;

    // Writes the whole text to curl's standard input and closes it. Errors are ignored (curl may
    // have ended already) and never raise a broken-pipe signal.
    void write_input_and_close(std::string_view text);

    // SIGKILL unless curl has been waited for; nothing else.
    void kill();

    // Closes the input and waits for curl, unless that was done already. Returns how it ended.
    struct Ending {
        bool exited_normally = false;
        int exit_status = 0;
    };
    Ending close_input_and_wait();

    // Kills (when still running), closes the input and waits: nothing of curl is left behind.
    void release();

    // The error output, once curl has closed it (waits for the reader thread).
    std::string error_output();
    // Called once by the reader thread.
    void set_error_output(std::string text);

private:
    Ending wait_locked();

    std::mutex mutex_;
    pid_t pid_;
    int input_fd_;
    bool waited_ = false;
    Ending ending_;

    std::mutex error_mutex_;
    std::condition_variable error_ready_;
    bool error_done_ = false;
    std::string error_text_;
};

// Starts `curl -q --config -` with pipes on all three standard streams and a thread that reads
// its error output. Fails with the user's sentence (curl not installed, or another start problem).
struct StartedCurl {
    std::shared_ptr<CurlProcess> process;
    int output_fd = -1;
};
Result<StartedCurl> start_curl();

// The cancel handle's way to stop curl.
class CurlKill final : public CancelTarget {
public:
    explicit CurlKill(std::shared_ptr<CurlProcess> process) : process_(std::move(process)) {}
    void abort() override { process_->kill(); }

private:
    std::shared_ptr<CurlProcess> process_;
};

// curl's standard output as the bytes of the response. At its end curl's exit is judged: a clean
// exit ends the stream, anything else fails it with the sentence for the user. Dropping it
// releases curl.
class CurlSource final : public ByteSource {
public:
    CurlSource(std::shared_ptr<CurlProcess> process, int output_fd)
        : process_(std::move(process)), output_fd_(output_fd) {}
    ~CurlSource() override;
    Result<std::size_t, ExchangeError> read_some(char* buffer, std::size_t size) override;

private:
    std::shared_ptr<CurlProcess> process_;
    int output_fd_;
    bool ended_ = false;
};

}  // namespace kelvo
