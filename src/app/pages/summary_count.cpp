/*
 * Builds a numbered summary count request from the chat list, servers and unreadable chats. It
 * applies only the result that answers the last number asked for, then adds figures about open
 * chats taken when that result arrives.
 */
#include "app/pages/summary_count.h"

namespace kelvo {

void ask_for_summary_count(App& app) {
    SummarySource source;
    source.chat_ids.reserve(app.chat_list.size());
    for (const ChatSummary& chat : app.chat_list) source.chat_ids.push_back(chat.id);
    source.listed_unreadable = app.unreadable_chats.size();
    for (const Server& server : app.data.servers) source.server_names.emplace(server.id, server.name);
    app.summary.latest_count += 1;
    app.outbox.replace(SummaryCountRequest{std::move(source), app.chats, now(app.clock), app.summary.latest_count});
}

void apply_summary_counted(App& app, const SummaryCounted& counted) {
    // A result of an older request is dropped, so a slow count never overwrites a newer one.
    if (counted.count_number != app.summary.latest_count) return;
    SummaryFigures figures = counted.figures;
    figures.open = app.open_chats.size();
    figures.replying = replies_arriving(app);
    figures.unread = 0;
    for (const OpenChat& open : app.open_chats) {
        if (open.unread) ++figures.unread;
    }
    app.summary.figures = std::move(figures);
}

}  // namespace kelvo
