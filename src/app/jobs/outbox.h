// Work the application asks for while it handles a key or a job event. Nothing here runs: the
// main loop hands what is queued to the job system after every key and event (start_queued_jobs),
// and a dump waits until the queue and the jobs are done. A new kind of background work is one
// more alternative of JobRequest; the compiler then names the places that must start it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <variant>
#include <vector>

#include "app/code/code_run_state.h"
#include "app/jobs/reply_request.h"
#include "app/servers/server_state.h"
#include "app/tools/tool_requests.h"
#include "jobs/chat_search_job.h"
#include "jobs/summary_count.h"

namespace kelvo {

using JobRequest = std::variant<ModelListRequest, ReplyRequest, ServerCheckRequest, CodeRunRequest,
                                SummaryCountRequest, ChatSearchRequest, ToolServerStartRequest, ToolServerStopRequest,
                                ToolCallRequest, ToolServerErrorsRequest>;

class Outbox {
public:
    // Replies and model lists carry a job number, so that what a job reports after a newer one
    // started is dropped.
    std::uint64_t take_job_number() { return next_job_number_++; }

    void send(JobRequest request) { queue_.push_back(std::move(request)); }
    // Sends a request that takes the place of any of its kind still waiting: only the latest
    // count or search matters.
    template <class T>
    void replace(T request) {
        drop<T>();
        send(std::move(request));
    }
    template <class T>
    void drop() {
        std::erase_if(queue_, [](const JobRequest& r) { return std::holds_alternative<T>(r); });
    }

    // The waiting requests of one kind, oldest first.
    template <class T>
    std::vector<T> waiting() const {
        std::vector<T> found;
        for (const JobRequest& request : queue_) {
            if (const T* one = std::get_if<T>(&request)) found.push_back(*one);
        }
        return found;
    }

    bool empty() const { return queue_.empty(); }
    // Everything waiting, oldest first; the outbox is empty afterwards.
    std::vector<JobRequest> take() { return std::exchange(queue_, {}); }

private:
    std::vector<JobRequest> queue_;
    std::uint64_t next_job_number_ = 1;
};

}  // namespace kelvo
