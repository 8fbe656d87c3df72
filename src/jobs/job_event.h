// What background jobs report to the main thread. Each event carries the number of its job, so
// the main thread can drop what no longer has anyone waiting for it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backend/picture_loading.h"
#include "jobs/chat_search_job.h"
#include "jobs/pending_reply_text.h"
#include "jobs/server_check.h"
#include "mcp/tool_list.h"
#include "mcp/tool_result.h"
#include "store/tool_call.h"
#include "store/usage.h"
#include "summary/summary_figures.h"

namespace kelvo {

struct ModelsListed {
    std::string server_id;
    bool ok = false;
    std::vector<std::string> models;  // when ok
    std::string message;              // when not ok
    std::uint64_t job_number = 0;
};

// Text for a reply: a piece as received in `text`, or, from a reply job, text waiting in
// `pending` (already cleaned), taken when the event is applied. A reply job has at most one such
// event on its way; whatever arrives meanwhile joins the text that event will take.
struct ReplyText {
    std::string text;
    std::uint64_t job_number = 0;
    std::shared_ptr<PendingReplyText> pending = nullptr;
};

// The reply ended well, or was stopped through its cancel handle; the tools the model asked to
// run, when it asked, and what the reply cost, as far as it is known.
struct ReplyDone {
    std::uint64_t job_number = 0;
    std::vector<ToolCall> tool_calls;
    std::optional<Usage> usage;
};

struct ReplyFailed {
    std::string message;
    std::uint64_t job_number = 0;
};

// Pictures of the chat that were not there when the reply's request was sent: it went without
// them. Comes before the reply's end.
struct PicturesMissing {
    std::uint64_t job_number = 0;
    std::vector<PictureNotFound> pictures;
};

// A captured code run ended, was stopped at its time limit, or could not start. Runs carry a
// number of their own, not a job number.
struct CodeFinished {
    std::string output;  // as the program printed it, not yet cleaned
    std::optional<std::string> start_problem;
    bool exited_normally = false;
    int exit_status = 0;  // 0 to 255, when it exited normally
    bool output_cut = false;
    bool timed_out = false;
    std::uint64_t run_number = 0;
};

// The Summary figures were counted; counts carry a number of their own.
struct SummaryCounted {
    SummaryFigures figures;
    std::uint64_t count_number = 0;
};

// A tool server was started and listed its tools, or failed to.
struct ToolServerStarted {
    std::string server_id;
    bool ok = false;
    std::vector<ToolInfo> tools;  // when ok
    std::string message;          // when not ok
    std::uint64_t job_number = 0;
};

// A running tool server ended by itself.
struct ToolServerEnded {
    std::string server_id;
    std::string message;
};

// A tool ran, or could not: the call's words for the model and the user.
struct ToolCallFinished {
    bool ok = false;
    ToolResult result;    // when ok
    std::string message;  // when not ok
    std::uint64_t job_number = 0;
};

using JobEvent = std::variant<ModelsListed, ReplyText, ReplyDone, ReplyFailed, CodeFinished, ServerCheckResult,
                              SummaryCounted, ChatSearchFound, ToolServerStarted, ToolServerEnded, ToolCallFinished,
                              PicturesMissing>;

}  // namespace kelvo
