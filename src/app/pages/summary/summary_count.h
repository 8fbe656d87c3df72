// Asking for the Summary figures and taking them in when the count comes back.
#pragma once

#include "app/app.h"
#include "jobs/job_event.h"

namespace kelvo {

// Queues a count of the saved chats as they are listed now; a count still running is
// superseded. The figures on screen stay until the new ones arrive.
void ask_for_summary_count(App& app);

// Takes in the figures of the latest count, with open, replying and unread read from the tabs as
// they are now; an older count that comes back late is dropped.
void apply_summary_counted(App& app, const SummaryCounted& counted);

}  // namespace kelvo
