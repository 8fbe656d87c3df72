/*
 * Searches the text of every chat in the background and shows the hits in a results overlay.
 * start_find resets FindState, gives the search a new number and a new cancel flag, and replaces
 * any queued ChatSearchRequest with one that holds copies of the open chats and the ids of the
 * saved ones. apply_chat_search_found appends a report only when it carries the current number and
 * the search is still running. The overlay's keys and clicks move a highlight and open a hit,
 * which opens the saved chat and marks the message found. Closing the results, or starting another
 * search, sets the old cancel flag and drops any queued request.
 */
#include "app/find/chat_find.h"

#include <algorithm>

#include "app/app_keys.h"
#include "app/forms/form_overlay.h"
#include "app/forms/form_saving.h"
#include "app/navigation.h"
#include "date/clock.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// What is searched in an open chat: the chat as shown, with the reply still arriving as its last
// message.
Chat as_searched(const OpenChat& open) {
    // A copy, so appending the reply in progress leaves the open chat unchanged.
    Chat chat = open.chat;
    // A reply that has no text yet adds no message.
    if (open.reply && !open.reply->text.empty()) {
        Message& reply = chat.messages.emplace_back();
        reply.role = Role::Assistant;
        reply.content = open.reply->text;
        reply.model = open.reply->model;
    }
    return chat;
}

void stop_search(FindState& find, Outbox& outbox) {
    // The flag is shared with the request sent to the job; setting it asks a search already
    // running to stop. Before any search there is no flag.
    if (find.cancelled) find.cancelled->store(true);
    find.searching = false;
    // A request still waiting in the outbox is removed, so it never starts.
    outbox.drop<ChatSearchRequest>();
}

FindResultsOverlay* results(App& app) { return app.overlay.as<FindResultsOverlay>(); }

int hit_count(const App& app) { return static_cast<int>(app.find.hits.size()); }

// With no hits this gives 0, not -1, so the highlight never goes below 0.
int last_hit(const App& app) { return std::max(hit_count(app) - 1, 0); }

// Down stops at the last result, up at the first.
void move_result_highlight(App& app, int by) {
    int& at = results(app)->highlight;
    // With 5 hits and the highlight at 3, a page of 10 down gives min(13, 4) = 4, and a page of 10
    // up gives max(-7, 0) = 0.
    at = by > 0 ? std::min(at + by, last_hit(app)) : std::max(at + by, 0);
}

void open_hit(App& app, std::size_t index) {
    // Enter on an empty list arrives with index 0, which is not less than 0 hits, so only a notice
    // is shown.
    if (index >= app.find.hits.size()) {
        set_status(app, app.find.searching ? "Nothing found yet; results show here as they are found."
                                           : "Nothing to open: no message holds that text.",
                   StatusKind::Notice);
        return;
    }
    const ChatSearchHit hit = app.find.hits[index];
    // Opening may fail (nine tabs open, the file gone); the results stay so the status shows why.
    if (!open_saved_chat(app, hit.chat_id)) return;
    // The results are closed only after the chat has opened; after opening, current() is the chat
    // that was opened.
    close_find_results(app);
    OpenChat& open = app.current();
    // A tool's result shows in its call's line: the found place is the reply that asked for it.
    open.found = FoundMessage{shown_place(open.chat, hit.message), app.find.text};
    set_status(app, "Found in \"" + hit.chat_title + "\". End goes back to the newest text.", StatusKind::Notice);
}

}  // namespace

void open_find_form(App& app) {
    Form form;
    form.title = kFindFormTitle;
    form.width = 56;
    form.save_label = "Find";
    form.fields.push_back(FormField::text(kFindFieldKey, "Text",
                                          "Finds the messages of every chat that hold this text, in any case.",
                                          app.find.text));
    form.focus_on(0);
    open_form(app, std::move(form), FindFormData{});
}

FormOutcome save_find_form(App& app, const FormOverlay& overlay) {
    const std::string text = overlay.form.text(kFindFieldKey);
    // A text of only white space is refused in the form, so the form stays open with the problem
    // shown.
    if (trim_white_space(text).empty()) return FormProblem{kFindFieldKey, "Type the text to find."};
    start_find(app, text);
    return std::nullopt;
}

void start_find(App& app, std::string_view text) {
    const std::string wanted(trim_white_space(text));
    // An empty text opens the form instead of searching.
    if (wanted.empty()) {
        open_find_form(app);
        return;
    }
    FindState& find = app.find;
    // Any earlier search is stopped before the state is reset, so its reports can no longer be
    // taken in.
    stop_search(find, app.outbox);
    find.text = wanted;
    find.hits.clear();
    find.chats_searched = 0;
    find.chats_total = 0;
    find.unreadable = 0;
    find.cut = false;
    find.searching = true;
    // The new number makes apply_chat_search_found drop any late reports of earlier searches.
    find.search_number += 1;
    // Each search gets its own flag, so cancelling an old search leaves the new one running.
    find.cancelled = std::make_shared<std::atomic<bool>>(false);

    ChatSearchRequest request{wanted, {}, {}, app.stored.chats, now(app.run.clock), find.search_number, find.cancelled,
                              app.stored.data.tool_servers};
    for (const OpenChat& open : app.open.list) {
        // Open chats are sent as copies that include the reply in progress; a chat with no
        // messages and no reply is left out. Saved chats are sent by id only.
        if (!open.chat.messages.empty() || open.reply) request.open_chats.push_back(as_searched(open));
    }
    for (const ChatSummary& saved : app.stored.chat_list) request.chat_ids.push_back(saved.id);
    // replace keeps at most one search request waiting in the outbox.
    app.outbox.replace(std::move(request));

    // Editing is turned off so that keys reach the results overlay.
    app.pages.chat.editing = false;
    app.overlay.layer = FindResultsOverlay{};
}

void apply_chat_search_found(App& app, ChatSearchFound found) {
    FindState& find = app.find;
    // Reports from an older search, or that arrive after the search was stopped, are ignored.
    if (found.search_number != find.search_number || !find.searching) return;
    std::move(found.hits.begin(), found.hits.end(), std::back_inserter(find.hits));
    find.chats_searched = found.chats_searched;
    find.chats_total = found.chats_total;
    find.unreadable = found.unreadable;
    // cut stays set once any report has set it.
    find.cut = find.cut || found.cut;
    // After the final report, searching is false, so any later report is ignored.
    if (found.done) find.searching = false;
}

void close_find_results(App& app) {
    stop_search(app.find, app.outbox);
    // The overlay is closed only if it is the results overlay.
    if (results(app)) app.overlay.close();
}

const std::vector<OverlayKeyRow>& find_results_keys() {
    using namespace bind;
    static const std::vector<OverlayKeyRow> rows = {
        {{ch('k'), named(KeyKind::Up), ch('j'), named(KeyKind::Down)},
         [](App& app, const KeyEvent& key) {
             // k and Up move up one row; j and Down move down one.
             move_result_highlight(app, key.kind == KeyKind::Up || is_char(key, 'k') ? -1 : 1);
         },
         "Up Down  j k", "Move the highlight.", {2, "Up/Down", "move", named(KeyKind::Down)}},
        {{named(KeyKind::PageUp), named(KeyKind::PageDown), ch(' ')},
         [](App& app, const KeyEvent& key) {
             // The page is at least one row, so a page key never moves by zero.
             const int page = std::max(results(app)->page_rows, 1);
             move_result_highlight(app, key.kind == KeyKind::PageUp ? -page : page);
         },
         "PgUp PgDn  g G", "A page; the first and last result."},
        // g and G are in the help line above.
        {{ch('g'), named(KeyKind::Home), ch('G'), named(KeyKind::End)},
         [](App& app, const KeyEvent& key) {
             // g and Home go to the first result; G and End go to the last.
             results(app)->highlight = key.kind == KeyKind::Home || is_char(key, 'g') ? 0 : last_hit(app);
         }},
        {{named(KeyKind::Enter)},
         [](App& app, const KeyEvent&) { open_hit(app, static_cast<std::size_t>(results(app)->highlight)); }, "Enter",
         "Open the chat at that message (the match is marked there).", {1, "Enter", "open"}},
        {{ch('/'), ch('F')}, [](App& app, const KeyEvent&) { open_find_form(app); }, "/  F", "Find another text.",
         {3, "/", "find again"}},
        {{named(KeyKind::Esc), ch('q'), ctrl('c')}, [](App& app, const KeyEvent&) { close_find_results(app); },
         "Esc  q", "Leave the results (a search still running stops).", {4, "Esc", "close"}},
    };
    return rows;
}

void find_results_key(App& app, const KeyEvent& key) { run_key(find_results_keys(), app, key); }

void find_results_click(App& app, int row) {
    FindResultsOverlay& view = *results(app);
    // Clicks on rows outside the hits are ignored.
    if (row < 0 || row >= hit_count(app)) return;
    // A click on the highlighted result opens it, as elsewhere in lists.
    if (view.highlight == row) {
        open_hit(app, static_cast<std::size_t>(row));
    } else {
        view.highlight = row;
    }
}

}  // namespace kelvo
