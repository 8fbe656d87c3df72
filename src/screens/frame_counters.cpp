/*
 * Gathers the figures the header and sidebar show: list sizes from the stored and open chats, how
 * many servers answered their last health check, how many open chats are unread, and the alert
 * count passed in with the frame's extras.
 */
#include "screens/frame_counters.h"

namespace kelvo {
namespace {

// A server without a model list still answered, so it counts as online.
bool answered(const App& app, const Server& server) {
    // A server with no health entry counts as not online.
    const auto found = app.servers.find(server.id);
    if (found == app.servers.end()) return false;
    const ServerHealth health = found->second.health;
    return health == ServerHealth::Online || health == ServerHealth::NoModelList;
}

}  // namespace

FrameCounters frame_counters(const App& app, const FrameExtras& extras) {
    FrameCounters counters;
    counters.saved_chats = app.stored.chat_list.size();
    counters.open_chats = app.open.list.size();
    counters.servers = app.stored.data.servers.size();
    for (const Server& server : app.stored.data.servers) {
        if (answered(app, server)) ++counters.online;
    }
    for (const OpenChat& open : app.open.list) {
        if (open.unread) ++counters.unread;
    }
    counters.alerts = extras.alerts;
    // A problem is flagged only when there is at least one alert.
    counters.alert_is_problem = extras.alerts > 0 && extras.alert_is_problem;
    return counters;
}

}  // namespace kelvo
