/*
 * Counts the Summary figures, loading each chat through the request's store copy.
 */
#include "jobs/summary_count.h"

namespace kelvo {

SummaryFigures run_summary_count(const SummaryCountRequest& request) {
    return count_summary(request.source,
                         [&](const std::string& id) { return request.store.load(id, request.now); });
}

}  // namespace kelvo
