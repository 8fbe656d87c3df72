/*
 * Owns the tool server connections by id under one mutex: running_ holds those that take calls,
 * finished_ keeps stopped or failed ones so their error lines stay readable. Starting, listing
 * tools and stopping happen outside the lock. End reports reach the on_end callback through a
 * shared Reports block that connections hold only weakly.
 */
#include "jobs/tool_server_pool.h"

#include <utility>

namespace kelvo {

ToolServerPool::ToolServerPool() : reports_(std::make_shared<Reports>()) {}

// Stops every running server, so servers end with the pool.
ToolServerPool::~ToolServerPool() { stop_all(); }

std::shared_ptr<ToolConnection> ToolServerPool::take_running(const std::string& server_id) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = running_.find(server_id);
    if (found == running_.end()) return nullptr;
    std::shared_ptr<ToolConnection> connection = std::move(found->second);
    running_.erase(found);
    // The stopped connection stays in finished_, replacing any older one of the id, so error_lines
    // can still read it.
    finished_[server_id] = connection;
    return connection;
}

Result<std::vector<ToolInfo>> ToolServerPool::start(const ToolServer& server, std::chrono::milliseconds limit,
                                                    std::shared_ptr<CancelHandle> cancel) {
    // A start of a running id restarts it: the old connection is stopped and kept in finished_
    // first.
    stop(server.id);
    const SteadyDeadline deadline = std::chrono::steady_clock::now() + limit;
    // Held weakly, so a connection still reporting after the pool is gone drops its message.
    std::weak_ptr<Reports> reports = reports_;
    auto report = [reports, id = server.id](const std::string& message) {
        const std::shared_ptr<Reports> to = reports.lock();
        if (!to) return;
        OnEnd callback;
        {
            const std::lock_guard<std::mutex> lock(to->mutex);
            // Copied under the lock and called outside it, so on_end can replace the callback
            // while a report is delivered.
            callback = to->callback;
        }
        if (callback) callback(id, message);
    };
    auto connection = std::make_shared<ToolConnection>(server, std::move(report));
    const auto failed = [&](const Failure& failure) -> Result<std::vector<ToolInfo>> {
        connection->stop();
        const std::lock_guard<std::mutex> lock(mutex_);
        // A connection that failed to start or list is kept so its error output explains the
        // failure.
        finished_[server.id] = connection;
        return failure;
    };
    const Status started = connection->start(limit, cancel);
    if (!started) return failed(started.failure());
    auto tools = connection->list_tools_until(deadline, limit, cancel);
    if (!tools) return failed(tools.failure());

    std::shared_ptr<ToolConnection> replaced;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Another start of the same id that finished meanwhile gives way to this one.
        if (const auto found = running_.find(server.id); found != running_.end()) replaced = std::move(found->second);
        running_[server.id] = connection;
        finished_.erase(server.id);
    }
    // Stopped outside the lock, since stopping can take its grace time and would hold up every
    // other caller.
    if (replaced) replaced->stop();
    return tools;
}

Result<ToolResult> ToolServerPool::call(const std::string& server_id, const std::string& tool,
                                        const JsonValue& arguments, std::chrono::milliseconds limit,
                                        std::shared_ptr<CancelHandle> cancel) {
    std::shared_ptr<ToolConnection> connection;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Copied out, so the call runs without the lock and a concurrent stop cannot destroy the
        // connection mid-call.
        if (const auto found = running_.find(server_id); found != running_.end()) connection = found->second;
    }
    if (!connection) return fail("The tool server \"" + server_id + "\" is not running.");
    return connection->call_tool(tool, arguments, limit, std::move(cancel));
}

void ToolServerPool::stop(const std::string& server_id) {
    if (const std::shared_ptr<ToolConnection> connection = take_running(server_id)) connection->stop();
}

void ToolServerPool::stop_all() {
    std::map<std::string, std::shared_ptr<ToolConnection>> stopping;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping.swap(running_);
        // All are marked finished under one lock and stopped afterwards, one by one.
        for (const auto& [id, connection] : stopping) finished_[id] = connection;
    }
    for (const auto& [id, connection] : stopping) connection->stop();
}

bool ToolServerPool::running(const std::string& server_id) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return running_.count(server_id) > 0;
}

std::vector<std::string> ToolServerPool::error_lines(const std::string& server_id) const {
    std::shared_ptr<ToolConnection> connection;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (const auto found = running_.find(server_id); found != running_.end()) {
            connection = found->second;
        } else if (const auto ended = finished_.find(server_id); ended != finished_.end()) {
            connection = ended->second;
        }
    }
    return connection ? connection->error_lines() : std::vector<std::string>();
}

void ToolServerPool::on_end(OnEnd callback) {
    const std::lock_guard<std::mutex> lock(reports_->mutex);
    reports_->callback = std::move(callback);
}

}  // namespace kelvo
