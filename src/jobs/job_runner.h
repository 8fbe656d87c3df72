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
    void start_reply(const Server& server, std::string model, std::vector<ChatMessage> messages,
                     const RequestOptions& options, std::shared_ptr<CancelHandle> cancel, std::uint64_t job_number);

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

    // The limits of code runs; tests shorten the time limit.
    void set_code_run_limits(const CapturedRunLimits& limits) { code_limits_ = limits; }

    Channel<JobEvent>& events() { return *events_; }
    // Jobs started and not yet finished sending.
    int running() const { return running_->load(); }

private:
    std::shared_ptr<const Backend> backend_;
    std::shared_ptr<Channel<JobEvent>> events_;
    std::shared_ptr<std::atomic<int>> running_;
    CapturedRunLimits code_limits_;
};

}  // namespace kelvo
