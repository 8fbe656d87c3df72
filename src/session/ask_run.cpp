#include "session/ask_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "backend/demo_data.h"
#include "cli/ask_answer.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "date/clock.h"
#include "jobs/job_runner.h"
#include "session/ask_message.h"
#include "session/ask_plan.h"
#include "session/run_backend.h"
#include "session/start_app.h"
#include "store/arriving_answer.h"
#include "store/chat_store.h"
#include "store/data_file_store.h"
#include "store/store_paths.h"
#include "store/thoughts.h"
#include "term/outside_signals.h"
#include "text/error_text.h"

namespace kelvo {
namespace {

// The servers and defaults of the data file, which must exist: --ask never makes one.
Result<DataFile> read_ask_data_file(const StorePaths& paths) {
    struct stat info {};
    if (::stat(paths.data_file.c_str(), &info) != 0 && errno == ENOENT) {
        return fail(paths.data_file + ": there is no data file here (start kelvo once to add a server, or give "
                                      "another file with -f)");
    }
    return load_data_file(paths.data_file, paths.data_folder, false);
}

// Where the reply goes while it arrives: its answer to standard output (unless it is kept for
// the JSON object), its thinking to standard error with --verbose. Used on the request's thread
// alone until the request has ended.
class AskOutput {
public:
    AskOutput(const AskOptions& ask, std::shared_ptr<CancelHandle> cancel)
        : json_(ask.json), verbose_(ask.verbose), cancel_(std::move(cancel)) {}

    void text(std::string_view piece) {
        reply.text.append(piece);
        show(answer_.add(piece));
    }

    void thinking(std::string_view piece) {
        reply.thinking.append(piece);
        show_thinking(piece);
    }

    void finish() {
        show(answer_.finish());
        end_thinking_line();
    }

    AskReply reply;
    std::string answer;          // the answer, without a leading thoughts block
    std::string block_thoughts;  // the thoughts of such a block
    bool output_closed = false;  // standard output's reader went away
    std::optional<int> output_error;

private:
    void show(const ArrivingAnswer::Parts& parts) {
        block_thoughts += parts.thoughts;
        show_thinking(parts.thoughts);
        if (parts.answer.empty()) return;
        answer += parts.answer;
        if (json_ || output_closed || output_error) return;
        end_thinking_line();
        if (!write_all(STDOUT_FILENO, parts.answer)) {
            if (errno == EPIPE) {
                output_closed = true;
            } else {
                output_error = errno;
            }
            cancel_->cancel();
        }
    }

    void show_thinking(std::string_view piece) {
        if (!verbose_ || piece.empty()) return;
        write_all(STDERR_FILENO, piece);
        thinking_line_open_ = !piece.ends_with('\n');
    }

    // The answer starts on a line of its own when both go to one terminal.
    void end_thinking_line() {
        if (!thinking_line_open_) return;
        write_all(STDERR_FILENO, "\n");
        thinking_line_open_ = false;
    }

    bool json_;
    bool verbose_;
    std::shared_ptr<CancelHandle> cancel_;
    ArrivingAnswer answer_;
    bool thinking_line_open_ = false;
};

struct AskExchange {
    Result<ReplyEnd, RequestError> end = ReplyEnd{};
    std::optional<int> signal_number;  // the first ending signal that came while it ran
};

// Sends the request on a thread of its own while this one waits for its end or for a signal,
// which stops it: what arrived until then is kept.
AskExchange run_exchange(const Backend& backend, const AskPlan& plan, AskOutput& output,
                         const std::shared_ptr<CancelHandle>& cancel) {
    AskExchange exchange;
    InputChannel events;
    OutsideSignals signals;
    [[maybe_unused]] const Status watching = signals.start(events);
    std::thread request([&] {
        try {
            exchange.end = backend.send_chat_tools(
                plan.server, plan.model, plan.messages, {}, plan.options, cancel,
                [&](std::string_view piece) { output.text(piece); },
                [&](std::string_view piece) { output.thinking(piece); });
        } catch (const std::exception&) {
            exchange.end = RequestError{kInternalJobError, std::nullopt};
        }
        events.send(InputMessage::end());
    });
    for (;;) {
        const std::optional<InputMessage> event = events.receive(std::chrono::hours(1));
        if (!event) continue;
        if (event->kind == InputMessage::Kind::End) break;
        if (event->kind == InputMessage::Kind::Signal) {
            if (!exchange.signal_number) exchange.signal_number = event->signal_number;
            cancel->cancel();
        }
    }
    request.join();
    signals.stop();
    return exchange;
}

// The time on the clock as it read at `seconds`.
std::string time_at(const Clock& clock, std::int64_t seconds) {
    Clock fixed = clock;
    fixed.system_clock = [seconds] { return seconds; };
    return now(fixed);
}

}  // namespace

int run_ask(const StartOptions& options) {
    const AskOptions& ask = options.ask;
    const bool saving = !ask.no_save && !options.demo;

    std::optional<StorePaths> paths;
    Result<DataFile> data = DataFile{};
    if (options.demo) {
        data = demo_data_file();
    } else {
        Result<StorePaths> found = StorePaths::from(options.data_file, Environment::process());
        if (!found) {
            print_error(found.error());
            return kExitError;
        }
        paths = std::move(found.value());
        data = read_ask_data_file(*paths);
    }
    if (!data) {
        print_error(data.error());
        return kExitError;
    }
    auto content = ask_message(*ask.message, STDIN_FILENO, ::isatty(STDIN_FILENO) == 1);
    if (!content) return report_start_error(content.failure());
    Result<AskPlan> plan = plan_ask(*data, ask, *content);
    if (!plan) {
        print_error(plan.error());
        return kExitError;
    }

    // The local time of day needs the date program; it is asked while the reply arrives.
    std::future<Clock> clock;
    if (saving) clock = std::async(std::launch::async, [] { return start_clock(false, false); });
    const std::int64_t sent_at = read_system_clock();
    const auto cancel = std::make_shared<CancelHandle>();
    AskOutput output(ask, cancel);
    const AskExchange exchange = run_exchange(*run_backend(options.demo, false), *plan, output, cancel);
    output.finish();
    const std::int64_t arrived_at = read_system_clock();

    const bool failed = !exchange.end && !cancel->is_cancelled();
    if (!ask.json && ::isatty(STDOUT_FILENO) == 1 && !output.answer.empty() && !output.answer.ends_with('\n') &&
        !output.output_closed && !output.output_error) {
        write_all(STDOUT_FILENO, "\n");
    }

    int status = kExitSuccess;
    std::optional<std::string> chat_id;
    output.reply.stopped = cancel->is_cancelled() || failed;
    // As on the Chat page, a reply that was stopped keeps no figures.
    if (!output.reply.stopped && exchange.end) output.reply.usage = exchange.end->usage;
    if (saving) {
        const Clock local = clock.get();
        // A request that brought nothing back leaves no chat behind.
        if (keep_ask_reply(*plan, output.reply, time_at(local, sent_at), time_at(local, arrived_at))) {
            ChatStore chats(paths->sessions_folder, true, true);
            if (Status saved = chats.save(plan->chat); saved) {
                chat_id = plan->chat.id;
            } else {
                print_error("the chat could not be saved: " + saved.error());
                status = kExitError;
            }
        }
    }
    if (failed) {
        print_error("Request failed: " + exchange.end.error());
        return kExitError;
    }
    if (output.output_error) {
        print_error("cannot write to standard output: " + error_text(*output.output_error));
        return kExitError;
    }
    if (ask.json) {
        AskAnswer answer{.text = output.answer,
                         .thinking = joined_thoughts(output.reply.thinking, output.block_thoughts),
                         .model = plan->model,
                         .server = plan->server.name,
                         .usage = exchange.end ? exchange.end->usage : std::nullopt,
                         .chat = chat_id};
        if (!write_all(STDOUT_FILENO, ask_answer_json(answer)) && errno != EPIPE) {
            print_error("cannot write to standard output: " + error_text(errno));
            status = kExitError;
        }
    }
    if (exchange.signal_number) return exit_status_for_signal(*exchange.signal_number);
    return status;
}

}  // namespace kelvo
