// Background jobs from the application side: starting what it asked for, applying what they report.
#pragma once

#include "app/app.h"
#include "jobs/job_event.h"
#include "jobs/job_runner.h"

namespace kelvo {

// Starts a job for every request waiting in the outbox, oldest first.
void start_queued_jobs(App& app, JobRunner& jobs);

// Applies one job event; events nobody waits for any more are dropped.
void apply_job_event(App& app, const JobEvent& event);

}  // namespace kelvo
