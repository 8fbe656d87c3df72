// Starts background jobs on threads of their own and collects what they report. A job copies its
// inputs, never touches App, and sends its events over one channel that the main thread drains.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "backend/backend.h"
#include "channel.h"
#include "jobs/captured_run.h"
#include "jobs/chat_search_job.h"
#include "jobs/job_event.h"
#include "jobs/summary_count.h"
#include "jobs/tool_server_pool.h"
#include "store/data_file.h"

namespace kelvo {

inline constexpr const char* kInternalJobError = "Kelvo hit an internal error while doing that. Nothing was lost; try again.";

class JobRunner {
public:
    explicit JobRunner(std::shared_ptr<const Backend> backend);

    // Asks the server for its models; ModelsListed follows, either way.
    void start_model_list(const Server& server, std::uint32_t timeout_seconds, std::uint64_t job_number);

    // Sends the chat; the text as it arrives, in ReplyText events that each take all the text
    // waiting (see PendingReplyText), then ReplyDone or ReplyFailed after the last of it.
    // With tools offered, ReplyDone carries the calls the model asked for.
    void start_reply(const Server& server, std::string model, std::vector<ChatMessage> messages,
                     std::vector<ToolOffer> tools, const RequestOptions& options, std::shared_ptr<CancelHandle> cancel,
                     std::uint64_t job_number);

    // Checks that the server answers a tiny chat; ServerCheckResult follows, either way.
    void start_server_check(const Server& server, std::optional<std::string> model, std::uint32_t timeout_seconds);

    // Runs a code file captured (sh -c 'exec "$@" 2>&1' kelvo program arguments... file);
    // CodeFinished follows when it ends, is stopped, or cannot start.
    void start_code_run(std::string program, std::vector<std::string> arguments, std::string file,
                        std::optional<std::string> search_path, std::uint64_t run_number);
    // Counts the Summary figures; SummaryCounted follows.
    void start_summary_count(SummaryCountRequest request);
    // Searches every chat; ChatSearchFound events follow as matches are found, the last with
    // done set, unless the search is cancelled.
    void start_chat_search(ChatSearchRequest request);

    // Starts a tool server (again, when it runs) and lists its tools; ToolServerStarted follows.
    void start_tool_server(ToolServer server, std::uint64_t job_number);
    // Runs a tool; ToolCallFinished follows, also when the call is stopped through cancel.
    void start_tool_call(std::string server_id, std::string tool, JsonValue arguments,
                         std::shared_ptr<CancelHandle> cancel, std::uint64_t job_number);
    // Ends a tool server; nothing follows.
    void stop_tool_server(const std::string& server_id);
    // The last lines of a tool server's error output.
    std::vector<std::string> tool_server_errors(const std::string& server_id) const;

    // The limits of code runs; tests shorten the time limit.
    void set_code_run_limits(const CapturedRunLimits& limits) { code_limits_ = limits; }

    Channel<JobEvent>& events() { return *events_; }
    // Jobs started and not yet finished sending.
    int running() const { return running_->load(); }

private:
    std::shared_ptr<const Backend> backend_;
    // Tool servers live for the run: ended when the runner goes, at the program's end.
    std::shared_ptr<ToolServerPool> tool_servers_;
    std::shared_ptr<Channel<JobEvent>> events_;
    std::shared_ptr<std::atomic<int>> running_;
    CapturedRunLimits code_limits_;
};

}  // namespace kelvo
