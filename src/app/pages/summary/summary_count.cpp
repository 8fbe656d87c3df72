/*
 * Asks for the Summary figures and takes them in when they come back, numbering each request so
 * that only the answer to the latest one is kept. ask_for_summary_count gathers the chat ids, the
 * number of unreadable chats and the server names into a SummarySource, then queues it through the
 * outbox. apply_summary_counted receives the finished count and overlays the tab-based figures
 * before storing it on the page.
 */
#include "app/pages/summary/summary_count.h"

namespace kelvo {

void ask_for_summary_count(App& app) {
    SummarySource source;
    source.chat_ids.reserve(app.stored.chat_list.size());
    for (const ChatSummary& chat : app.stored.chat_list) source.chat_ids.push_back(chat.id);
    // Only the number of unreadable chats is sent, not the chats themselves.
    source.listed_unreadable = app.stored.unreadable_chats.size();
    for (const Server& server : app.stored.data.servers) source.server_names.emplace(server.id, server.name);
    // Increased before queueing, so every request carries a number that no earlier request had.
    app.pages.summary.latest_count += 1;
    app.outbox.replace(
        SummaryCountRequest{std::move(source), app.stored.chats, now(app.run.clock), app.pages.summary.latest_count});
}

void apply_summary_counted(App& app, const SummaryCounted& counted) {
    if (counted.count_number != app.pages.summary.latest_count) return;
    SummaryFigures figures = counted.figures;
    figures.open = app.open.list.size();
    figures.replying = replies_arriving(app.open);
    // Counted afresh from the tabs: for example, three open tabs with two marked unread give 2.
    figures.unread = 0;
    for (const OpenChat& open : app.open.list) {
        if (open.unread) ++figures.unread;
    }
    app.pages.summary.figures = std::move(figures);
}

}  // namespace kelvo
