// Streamed OpenAI-compatible requests ask for usage figures ("stream_options"); some servers
// refuse the member with HTTP 400. Such a request is sent again without it, and the server is
// remembered for the rest of the run so that it is not asked again.
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "http/request_error.h"
#include "store/data_file.h"

namespace kelvo {

// Whether a request failed because of the member: HTTP 400 with its name in the error.
bool refuses_stream_usage(const RequestError& failure);

// The servers of this run that refused the member. Used from several job threads at once.
class StreamUsageRefusals {
public:
    bool refused(const Server& server) const;
    void note(const Server& server);

private:
    static std::string key(const Server& server) { return server.id + '\n' + server.url; }

    mutable std::mutex mutex_;
    std::set<std::string> servers_;
};

}  // namespace kelvo
