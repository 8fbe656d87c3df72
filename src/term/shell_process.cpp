#include "term/shell_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "text/error_text.h"
#include "sys/child_signals.h"

extern char** environ;

namespace kelvo {
namespace {

// The signals whose handling is set aside while the shell owns the terminal: its keys, and those
// sent for touching the terminal from the background (taking it back from the shell does that).
constexpr int kTerminalSignals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

// Ignores the terminal's signals for as long as it lives, then puts them back.
class TerminalSignalsIgnored {
public:
    TerminalSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(kTerminalSignals); ++i) {
            ::sigaction(kTerminalSignals[i], &ignore, &saved_[i]);
        }
    }
    ~TerminalSignalsIgnored() {
        for (std::size_t i = 0; i < std::size(kTerminalSignals); ++i) {
            ::sigaction(kTerminalSignals[i], &saved_[i], nullptr);
        }
    }
    TerminalSignalsIgnored(const TerminalSignalsIgnored&) = delete;
    TerminalSignalsIgnored& operator=(const TerminalSignalsIgnored&) = delete;

private:
    struct sigaction saved_[std::size(kTerminalSignals)] {};
};

std::vector<std::string> process_environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

// True when this program's process group is the one the terminal sends its keys to.
bool owns_terminal() { return ::isatty(STDIN_FILENO) == 1 && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> list;
    for (std::string& word : words) list.push_back(word.data());
    list.push_back(nullptr);
    return list;
}

}  // namespace

std::string choose_shell(const Environment& environment, const FileLookup& lookup) {
    const std::optional<std::string> shell = environment.text("SHELL");
    if (shell && shell->starts_with('/') && lookup(*shell).regular) return *shell;
    return "sh";
}

std::vector<std::string> ShellCommand::arguments() const {
    std::vector<std::string> words = {shell};
    if (command) {
        words.emplace_back("-c");
        words.push_back(*command);
    }
    return words;
}

std::vector<std::string> merged_environment(const std::vector<std::string>& base,
                                            const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::string> merged;
    for (const std::string& entry : base) {
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& pair : pairs) replaced = replaced || pair.first == name;
        if (!replaced) merged.push_back(entry);
    }
    for (const auto& [name, value] : pairs) merged.push_back(name + "=" + value);
    return merged;
}

ShellOutcome run_shell(const ShellCommand& command) {
    std::vector<std::string> argument_words = command.arguments();
    std::vector<std::string> environment_words = merged_environment(process_environment(), command.environment);
    std::vector<char*> argv = pointers(argument_words);
    std::vector<char*> envp = pointers(environment_words);

    // The shell gets a process group of its own and the terminal's keys with it, so Ctrl-C in the
    // shell reaches only what runs there, never the transfers this program has running meanwhile.
    const bool hand_terminal = owns_terminal();
    const ChildSignalAttributes attributes(hand_terminal);

    ShellOutcome outcome;
    const TerminalSignalsIgnored ignored;
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, argv[0], nullptr, attributes.get(), argv.data(), envp.data());
    if (started != 0) {
        outcome.start_error = error_text(started);
        return outcome;
    }
    if (hand_terminal) {
        ::setpgid(pid, pid);  // already done in the child; this closes the race either way
        ::tcsetpgrp(STDIN_FILENO, pid);
    }
    // Whatever happens to the shell, the terminal comes back to this program before it goes on.
    struct TerminalTakenBack {
        bool active;
        ~TerminalTakenBack() {
            if (active) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        }
    } const taken_back{hand_terminal};
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WUNTRACED);
        if (ended < 0) {
            if (errno == EINTR) continue;
            return outcome;  // lost track of it: treat as not ended normally
        }
        if (WIFSTOPPED(status)) {
            // A stopped program would leave nobody at the terminal to continue it. (It may also
            // have read the terminal before it was handed over.)
            ::kill(hand_terminal ? -pid : pid, SIGCONT);
            continue;
        }
        if (WIFEXITED(status)) {
            outcome.exited_normally = true;
            outcome.exit_status = WEXITSTATUS(status);
        }
        return outcome;
    }
}

}  // namespace kelvo
