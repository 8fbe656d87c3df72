/*
 * Starts each kind of job on a detached thread that owns copies of its inputs and of the shared
 * pointers to the backend, tool server pool and event channel, so a job can outlive the call that
 * started it. Every job but the tool server stop catches std::exception and still sends its final
 * event, carrying kInternalJobError where the event has a message field. A RunningJob inside each
 * thread's lambda keeps the shared counter raised until that lambda is destroyed, which happens
 * after its last send.
 */
#include "jobs/job_runner.h"

#include <exception>
#include <thread>

namespace kelvo {
namespace {

// Counts a job as running from its start until its last event has been sent.
class RunningJob {
public:
    // Raises the count at once, on the starting thread, so running() counts the job before its
    // thread has begun.
    explicit RunningJob(std::shared_ptr<std::atomic<int>> counter) : counter_(std::move(counter)) { ++*counter_; }
    // The moved-from object keeps a null pointer, so only the copy that ends up inside the
    // thread's lambda lowers the count; copying is forbidden so each job is counted once.
    RunningJob(RunningJob&& other) noexcept : counter_(std::move(other.counter_)) {}
    RunningJob(const RunningJob&) = delete;
    ~RunningJob() {
        if (counter_) --*counter_;
    }

private:
    std::shared_ptr<std::atomic<int>> counter_;
};

}  // namespace

JobRunner::JobRunner(std::shared_ptr<const Backend> backend)
    : backend_(std::move(backend)), tool_servers_(std::make_shared<ToolServerPool>()),
      events_(std::make_shared<Channel<JobEvent>>()), running_(std::make_shared<std::atomic<int>>(0)) {
    // The callback holds its own copy of the channel pointer rather than this, so a server ending
    // late still has a channel to report to.
    tool_servers_->on_end([events = events_](const std::string& server_id, const std::string& message) {
        events->send(ToolServerEnded{server_id, message});
    });
}

void JobRunner::start_model_list(const Server& server, std::uint32_t timeout_seconds, std::uint64_t job_number) {
    std::thread([backend = backend_, events = events_, running = RunningJob(running_), server, timeout_seconds,
                 job_number]() {
        ModelsListed listed;
        listed.server_id = server.id;
        listed.job_number = job_number;
        try {
            auto models = backend->list_models(server, timeout_seconds);
            // ok stays false on an exception, so the event then carries only kInternalJobError as
            // its message.
            listed.ok = models.ok();
            if (models) {
                listed.models = std::move(models.value());
            } else {
                listed.message = models.error();
            }
        } catch (const std::exception&) {
            listed.message = kInternalJobError;
        }
        events->send(std::move(listed));
    }).detach();
}

void JobRunner::start_reply(const Server& server, std::string model, std::vector<ChatMessage> messages,
                            std::vector<ToolOffer> tools, const RequestOptions& options,
                            std::shared_ptr<CancelHandle> cancel, std::uint64_t job_number) {
    std::thread([backend = backend_, events = events_, running = RunningJob(running_), server,
                 model = std::move(model), messages = std::move(messages), tools = std::move(tools), options,
                 cancel = std::move(cancel), job_number]() mutable {
        try {
            // The pictures are read here, on the job's thread, just before they are sent.
            if (std::vector<PictureNotFound> missing = load_pictures(messages); !missing.empty()) {
                events->send(PicturesMissing{job_number, std::move(missing)});
            }
            // Shared with the main thread through each ReplyText, and an event goes out only when
            // add returns true. If the pieces Hel, lo and ! arrive before the main thread takes,
            // only the first sends an event, and that one take gets Hello!.
            const auto pending = std::make_shared<PendingReplyText>();
            const auto on_text = [&](std::string_view piece) {
                if (pending->add(piece)) events->send(ReplyText{std::string(), job_number, pending});
            };
            const auto on_thinking = [&](std::string_view piece) {
                if (pending->add_thinking(piece)) events->send(ReplyText{std::string(), job_number, pending});
            };
            auto sent = backend->send_chat_tools(server, model, messages, tools, options, cancel, on_text, on_thinking);
            // Sent only after send_chat_tools has returned, so no piece is added after it.
            if (sent) {
                events->send(ReplyDone{job_number, std::move(sent->tool_calls), sent->usage});
            } else {
                events->send(ReplyFailed{sent.error(), job_number});
            }
        } catch (const std::exception&) {
            // An exception after some text has gone out still ends the job with ReplyFailed, so
            // the main thread is not left waiting for an end.
            events->send(ReplyFailed{kInternalJobError, job_number});
        }
    }).detach();
}

void JobRunner::start_server_check(const Server& server, std::optional<std::string> model,
                                   std::uint32_t timeout_seconds) {
    std::thread([backend = backend_, events = events_, running = RunningJob(running_), server,
                 model = std::move(model), timeout_seconds]() {
        ServerCheckResult result;
        try {
            result = run_server_check(*backend, server, model, timeout_seconds);
        } catch (const std::exception&) {
            // The first field marks the result as failed; the name is the one copied when the job
            // started.
            result = ServerCheckResult{true, kInternalJobError, server.name};
        }
        events->send(std::move(result));
    }).detach();
}

void JobRunner::start_code_run(std::string program, std::vector<std::string> arguments, std::string file,
                               std::optional<std::string> search_path, std::uint64_t run_number) {
    std::thread([events = events_, running = RunningJob(running_), program = std::move(program),
                 arguments = std::move(arguments), file = std::move(file), search_path = std::move(search_path),
                 limits = code_limits_, run_number]() {
        CodeFinished finished;
        finished.run_number = run_number;
        try {
            CapturedRun run = run_captured(program, arguments, file, search_path, limits);
            finished.output = std::move(run.output);
            finished.start_problem = std::move(run.start_problem);
            finished.exited_normally = run.exited_normally;
            finished.exit_status = run.exit_status;
            finished.output_cut = run.output_cut;
            finished.timed_out = run.timed_out;
        } catch (const std::exception&) {
            // Reset so nothing half set by the failed run is reported; the reset clears run_number
            // too, hence it is set again.
            finished = CodeFinished{};
            finished.start_problem = kInternalJobError;
            finished.run_number = run_number;
        }
        events->send(std::move(finished));
    }).detach();
}

void JobRunner::start_summary_count(SummaryCountRequest request) {
    std::thread([events = events_, running = RunningJob(running_), request = std::move(request)]() {
        SummaryCounted counted;
        counted.count_number = request.count_number;
        try {
            counted.figures = run_summary_count(request);
        } catch (const std::exception&) {
            // Still answer, so the page does not wait for ever; it shows the chats as not counted.
            counted.figures = SummaryFigures{};
            // saved comes from the listed chat ids and unreadable from the listing's own count.
            counted.figures.saved = request.source.chat_ids.size();
            counted.figures.unreadable = request.source.listed_unreadable;
        }
        events->send(std::move(counted));
    }).detach();
}

void JobRunner::start_tool_server(ToolServer server, std::uint64_t job_number) {
    std::thread([pool = tool_servers_, events = events_, running = RunningJob(running_), server = std::move(server),
                 job_number]() {
        ToolServerStarted started;
        started.server_id = server.id;
        started.job_number = job_number;
        try {
            // A fresh CancelHandle held by nothing else, so only kToolServerStartLimit bounds the
            // start.
            auto tools = pool->start(server, kToolServerStartLimit, std::make_shared<CancelHandle>());
            started.ok = tools.ok();
            if (tools) {
                started.tools = std::move(tools.value());
            } else {
                started.message = tools.error();
            }
        } catch (const std::exception&) {
            started.message = kInternalJobError;
        }
        events->send(std::move(started));
    }).detach();
}

void JobRunner::start_tool_call(std::string server_id, std::string tool, JsonValue arguments,
                                std::shared_ptr<CancelHandle> cancel, std::uint64_t job_number) {
    std::thread([pool = tool_servers_, events = events_, running = RunningJob(running_),
                 server_id = std::move(server_id), tool = std::move(tool), arguments = std::move(arguments),
                 cancel = std::move(cancel), job_number]() {
        ToolCallFinished finished;
        finished.job_number = job_number;
        try {
            // A server id that is not running comes back as a failed result, not an exception, so
            // ok is false with that message.
            auto result = pool->call(server_id, tool, arguments, kToolCallLimit, cancel);
            finished.ok = result.ok();
            if (result) {
                finished.result = std::move(result.value());
            } else {
                finished.message = result.error();
            }
        } catch (const std::exception&) {
            finished.message = kInternalJobError;
        }
        events->send(std::move(finished));
    }).detach();
}

// Ending a server may take its 2 s of grace: never on the main thread.
void JobRunner::stop_tool_server(const std::string& server_id) {
    // Counted as running like the other jobs although no event follows, so running() covers stops
    // still under way.
    std::thread([pool = tool_servers_, running = RunningJob(running_), server_id]() { pool->stop(server_id); }).detach();
}

std::vector<std::string> JobRunner::tool_server_errors(const std::string& server_id) const {
    // Read on the caller's thread; the pool also keeps ended or failed servers, so their last
    // errors stay readable.
    return tool_servers_->error_lines(server_id);
}

void JobRunner::start_chat_search(ChatSearchRequest request) {
    std::thread([events = events_, running = RunningJob(running_), request = std::move(request)]() {
        try {
            // Each batch is sent as it is reported; a cancelled search returns without a done
            // batch, and nothing more is sent.
            run_chat_search(request, [&](ChatSearchFound found) { events->send(std::move(found)); });
        } catch (const std::exception&) {
            // Still answer, so the results do not wait for ever.
            ChatSearchFound found;
            // Only done and the search number are sent, with no hits, so a search that failed
            // partway ends with what it had already reported.
            found.search_number = request.search_number;
            found.done = true;
            events->send(std::move(found));
        }
    }).detach();
}

}  // namespace kelvo
