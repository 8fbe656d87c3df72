/*
 * Applies waiting job events to the application, and for settle waits until no job runs and the
 * outbox is empty, for at most five seconds.
 */
#include "session/settle.h"

#include <chrono>

#include "app/jobs/job_events.h"

namespace kelvo {

bool apply_waiting_events(App& app, JobRunner& jobs) {
    bool applied = false;
    // try_receive does not block, so this drains only events that are already waiting.
    while (std::optional<JobEvent> event = jobs.events().try_receive()) {
        apply_job_event(app, *event);
        applied = true;
    }
    // Queued jobs are started even when no event was applied.
    start_queued_jobs(app, jobs);
    return applied;
}

void settle(App& app, JobRunner& jobs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    start_queued_jobs(app, jobs);
    apply_waiting_events(app, jobs);
    while (jobs.running() > 0 || !app.outbox.empty()) {
        // On the deadline or a closed channel it returns early, leaving the final drain below
        // undone.
        if (std::chrono::steady_clock::now() >= deadline || jobs.events().closed()) return;
        if (std::optional<JobEvent> event = jobs.events().receive(std::chrono::milliseconds(10))) {
            apply_job_event(app, *event);
            start_queued_jobs(app, jobs);
        }
    }
    // A job counts as finished once its last event is sent; take what it sent.
    apply_waiting_events(app, jobs);
}

}  // namespace kelvo
