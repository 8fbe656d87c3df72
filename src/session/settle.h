// Letting background work finish before a dump prints its page.
#pragma once

#include "app/app.h"
#include "jobs/job_runner.h"

namespace kelvo {

// Starts what the application asked for, then applies job events until no job runs and none is
// waiting, or five seconds have passed.
void settle(App& app, JobRunner& jobs);

// Applies every job event already waiting, starting any job that applying asked for; true when
// at least one was applied.
bool apply_waiting_events(App& app, JobRunner& jobs);

}  // namespace kelvo
