/*
 * Turns a yes in the confirm dialog into its action and binds the dialog's keys. The yes row
 * copies the pending ConfirmAction out of the ConfirmOverlay, closes the overlay, then passes the
 * copy to answer_yes. answer_yes matches the variant's alternative to one delete, quit, clear,
 * take-back, close, export or run call.
 */
#include "app/overlays/confirm.h"

#include "app/pages/chat/take_back.h"
#include "app/code/code_runs.h"
#include "app/exchange/export_actions.h"
#include "app/pages/deleting.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/replies.h"
#include "overloaded.h"

namespace kelvo {

void answer_yes(App& app, const ConfirmAction& action) {
    // std::visit needs a lambda for every alternative of ConfirmAction, so a new action will not
    // compile until it gets one here.
    std::visit(overloaded{
                   [&](const QuitWhileReplying&) {
                       // Every open tab's reply is stopped before quit is set.
                       for (std::size_t i = 0; i < app.open.list.size(); ++i) stop_reply(app, i);
                       app.loop.quit = true;
                   },
                   [&](const QuitUnsaved&) { app.loop.quit = true; },
                   [&](const DeleteChat& chat) { delete_chat(app, chat.id); },
                   [&](const DeleteServer& server) { delete_server(app, server.id); },
                   [&](const DeleteToolServer& server) { delete_tool_server(app, server.id); },
                   [&](const ClearChat&) { clear_chat(app, app.open.index); },
                   [&](const TakeBackExchange& exchange) { take_back_exchange(app, exchange.tab_id); },
                   [&](const CloseReplyingChat& tab) {
                       // The tab is found by id. If no open tab has that id, nothing happens. The
                       // reply is stopped while index i still names the tab, then the tab is
                       // closed, and break ends the search after the first match.
                       for (std::size_t i = 0; i < app.open.list.size(); ++i) {
                           if (app.open.list[i].tab_id != tab.tab_id) continue;
                           stop_reply(app, i);
                           close_chat(app, i);
                           break;
                       }
                   },
                   [&](const ReplaceFile& file) { write_confirmed_export(app, file.path, file.content); },
                   [&](const RunCode& run) { run_code_block(app, run.block, run.in_shell); },
               },
               action);
}

const std::vector<OverlayKeyRow>& confirm_keys() {
    using namespace bind;
    static const std::vector<OverlayKeyRow> rows = {
        {{ch('y'), ch('Y'), named(KeyKind::Enter)},
         [](App& app, const KeyEvent&) {
             // The action is copied, not referenced: close() sets the layer to monostate, which
             // destroys the ConfirmOverlay holding it.
             const ConfirmAction action = app.overlay.as<ConfirmOverlay>()->action;
             app.overlay.close();
             answer_yes(app, action);
         },
         "y  Enter", "Yes, go ahead.", {1, "y/Enter", "yes"}},
        {{ch('n'), ch('N'), ch('q'), named(KeyKind::Esc), ctrl('c')},
         [](App& app, const KeyEvent&) { app.overlay.close(); }, "n  Esc  q", "No, leave things as they are.",
         {2, "n/Esc", "no"}},
    };
    return rows;
}

}  // namespace kelvo
