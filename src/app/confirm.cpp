/*
 * Carries out the yes answer to a confirmation overlay: the ConfirmAction variant records which
 * question was asked, and answer_yes checks its alternatives in turn and passes the fields they
 * carry to the matching quit, delete, clear, take-back, close, export or code-run call.
 */
#include "app/confirm.h"

#include "app/chat/take_back.h"
#include "app/code/code_runs.h"
#include "app/exchange/export_actions.h"
#include "app/pages/deleting.h"
#include "app/chat_page.h"
#include "app/replies.h"

namespace kelvo {

void answer_yes(App& app, const ConfirmAction& action) {
    if (std::holds_alternative<QuitWhileReplying>(action)) {
        // The reply of every open chat is stopped, by index, before the quit flag is set.
        for (std::size_t i = 0; i < app.open_chats.size(); ++i) stop_reply(app, i);
        app.quit = true;
    } else if (std::holds_alternative<QuitUnsaved>(action)) {
        app.quit = true;
    } else if (const auto* chat = std::get_if<DeleteChat>(&action)) {
        delete_chat(app, chat->id);
    } else if (const auto* server = std::get_if<DeleteServer>(&action)) {
        delete_server(app, server->id);
    } else if (std::holds_alternative<ClearChat>(action)) {
        clear_chat(app, app.current_chat);
    } else if (const auto* exchange = std::get_if<TakeBackExchange>(&action)) {
        take_back_exchange(app, exchange->tab_id);
    } else if (const auto* tab = std::get_if<CloseReplyingChat>(&action)) {
        // The chat is found by its tab id; if no open chat has that id any more, nothing is
        // stopped or closed.
        for (std::size_t i = 0; i < app.open_chats.size(); ++i) {
            if (app.open_chats[i].tab_id != tab->tab_id) continue;
            // The reply is stopped first, while index i still names this chat, and the chat is
            // closed after.
            stop_reply(app, i);
            close_chat(app, i);
            break;
        }
    } else if (const auto* file = std::get_if<ReplaceFile>(&action)) {
        write_confirmed_export(app, file->path, file->content);
    } else if (const auto* run = std::get_if<RunCode>(&action)) {
        run_code_block(app, run->block, run->in_shell);
    }
}

}  // namespace kelvo
