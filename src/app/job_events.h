// Background jobs from the application side: starting what it asked for, applying what they report.
#pragma once

#include "app/app.h"
#include "jobs/job_event.h"
#include "jobs/job_runner.h"

namespace kelvo {

// Starts a job for every reply, model list and code run the application asked for since the
// last call.
void start_requested_jobs(App& app, JobRunner& jobs);

// Applies one job event; events nobody waits for any more are dropped.
void apply_job_event(App& app, const JobEvent& event);

}  // namespace kelvo
