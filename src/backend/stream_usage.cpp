/*
 * Servers that refused stream_options are kept by id and URL together, behind one mutex, so job
 * threads can check and note them concurrently.
 */
#include "backend/stream_usage.h"

namespace kelvo {

bool refuses_stream_usage(const RequestError& failure) {
    return failure.status == 400 && failure.message.find("stream_options") != std::string::npos;
}

bool StreamUsageRefusals::refused(const Server& server) const {
    const std::lock_guard lock(mutex_);
    return servers_.contains(key(server));
}

void StreamUsageRefusals::note(const Server& server) {
    const std::lock_guard lock(mutex_);
    servers_.insert(key(server));
}

}  // namespace kelvo
