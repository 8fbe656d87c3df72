#include "term/outside_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "sys/pipes.h"
#include "text/error_text.h"

namespace kelvo {
namespace {

// The pipe's write end, for the handler; -1 when nobody is listening.
std::atomic<int> signal_pipe{-1};

void note_signal(int number) {
    const int saved_errno = errno;
    const int fd = signal_pipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // Non-blocking: with the pipe full, this signal is already on its way many times.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved_errno;
}

void pass_signals_on(int read_end, InputChannel& channel) {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = ::read(read_end, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;  // the write end was closed: stopping
        channel.send(InputMessage::signal(byte));
    }
}

}  // namespace

Status OutsideSignals::start(InputChannel& channel) {
    int fds[2];
    if (!open_private_pipe(fds)) return fail("cannot make a pipe for signals: " + error_text(errno));
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    read_end_ = fds[0];
    signal_pipe.store(fds[1]);
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &action, &saved_[i]);
    installed_ = true;
    thread_ = std::thread(pass_signals_on, read_end_, std::ref(channel));
    return {};
}

void OutsideSignals::stop() {
    if (!installed_) return;
    installed_ = false;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &saved_[i], nullptr);
    // The handlers are gone, so nothing writes any more: closing the write end ends the thread.
    const int write_end = signal_pipe.exchange(-1);
    if (write_end >= 0) ::close(write_end);
    if (thread_.joinable()) thread_.join();
    ::close(read_end_);
    read_end_ = -1;
}

OutsideSignals::~OutsideSignals() { stop(); }

}  // namespace kelvo
