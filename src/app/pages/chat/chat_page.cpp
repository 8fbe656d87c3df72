/*
 * Runs the Chat page through two tables of key rows: chat_page_keys while the page has the keys,
 * and writing_keys while the message box has them. The lambdas in these tables move the keys
 * between the two by setting and clearing app.pages.chat.editing. message_box_key passes any key
 * that no row binds on to the text editor. Sending goes through these steps in order: commands
 * first, then the guard against an arriving reply, the model check, storing pictures, appending
 * text attachments, pushing the message, saving, and starting the reply. Every scroll changes one
 * shared offset per open chat, where 0 shows the newest text.
 */
#include "app/pages/chat/chat_page.h"

#include <algorithm>

#include "app/app_keys.h"
#include "app/browser/browser_actions.h"
#include "app/pages/chat/chat_actions.h"
#include "app/forms/app_forms.h"
#include "app/pages/chat/commands/slash_commands.h"
#include "app/pages/chat/take_back.h"
#include "app/navigation.h"
#include "app/page_keys.h"
#include "app/pages/chat/chat_view.h"
#include "app/pages/page_list.h"
#include "app/pages/chat_choice.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/code/shell_request.h"
#include "store/identifiers.h"
#include "store/message_content.h"
#include "text/digit_groups.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Scrolls the conversation: positive is older text. The offset stays between 0 (the newest
// text) and the lines drawn less the view's height.
void scroll_conversation(OpenChat& open, int lines) {
    // The furthest offset is the lines drawn minus the view's height. For example, 120 drawn lines
    // in a 30-row view allow offsets 0 to 90. A conversation shorter than the view gets 0, so it
    // does not scroll.
    const int most = std::max(0, open.drawn_lines - open.view_height);
    open.scroll = std::clamp(open.scroll + lines, 0, most);
}

// A page is one row less than the view, so one line of the previous screen stays in sight. A
// 30-row view moves 29 lines. The minimum of 1 keeps a tiny view moving.
int page_of(const OpenChat& open) { return std::max(1, open.view_height - 1); }

}  // namespace

void close_chat(App& app, std::size_t index) {
    // The chat is saved while `index` still names it; after the removal that position may hold
    // another chat.
    save_chat(app, index);
    remove_open_chat(app, index);
    // The next current chat starts with the page holding the keys, not the box.
    app.pages.chat.editing = false;
    // Whichever chat is current after the removal is in view when the Chat page is shown and the
    // terminal has focus, so its unread mark is cleared.
    if (app.pages.shown == Page::Chat && app.loop.focused) app.current().unread = false;
    set_status(app, "Chat closed (it stays saved on the Sessions page).", StatusKind::Notice);
}

void close_current_chat(App& app) {
    OpenChat& open = app.current();
    if (open.replying()) {
        // The question names the chat by its tab_id rather than by its list position.
        app.overlay.layer = ConfirmOverlay{
            "Close chat", "A reply is still arriving in this chat. Close it anyway? What has arrived so far will be kept.",
            CloseReplyingChat{open.tab_id}};
        return;
    }
    close_chat(app, app.open.index);
}

void ask_clear_chat(App& app) {
    app.overlay.layer = ConfirmOverlay{
        "Clear chat", "Remove all messages from this chat? The model will no longer remember them.", ClearChat{}};
}

void clear_chat(App& app, std::size_t index) {
    // The arriving reply is stopped before the message list it would add to is emptied.
    stop_reply(app, index);
    OpenChat& open = app.open.list[index];
    open.chat.messages.clear();
    open.attachments.clear();
    open.last_error.reset();
    // The cached lines were formatted from the messages just removed.
    open.view_cache.invalidate();
    open.dirty = true;
    // The chat is marked dirty and saved at once, so the emptied chat is what is stored.
    save_chat(app, index);
    set_status(app, "Chat cleared.", StatusKind::Notice);
}

void send_message(App& app) {
    OpenChat& open = app.current();
    // Trimming keeps leading spaces from hiding a '/', and it makes text of only white space count
    // as empty.
    std::string text(trim_white_space(open.message_box.text()));
    // Commands run even while a reply is arriving: /stop is one of them.
    if (text.starts_with('/') && !text.starts_with("//")) {
        open.message_box.clear();
        run_command(app, text);
        return;
    }
    // Below this point a reply is needed, so ordinary messages are refused while one arrives, but
    // the text stays in the box.
    if (open.replying()) {
        set_status(app, "A reply is still arriving in this chat. Ctrl-C stops it.", StatusKind::Notice);
        return;
    }
    // With no text and no attachments there is nothing to send, and it happens silently.
    if (text.empty() && open.attachments.empty()) return;
    // All leading slashes collapse to one. For example, "//etc" has its first non-slash at 2,
    // giving "/" + "etc" = "/etc".
    if (text.starts_with("//")) text = "/" + text.substr(text.find_first_not_of('/'));

    const Server* server = chat_server(app.stored.data, open.chat);
    const std::string model = chat_model(app.stored.data, open.chat);
    // On this path nothing is cleared, so the text and attachments wait for a model to be chosen.
    if (server == nullptr || model.empty()) {
        open.last_error = "Choose a model first: press Esc, then m for this chat's server and model.";
        set_status(app, "No model chosen for this chat. Press Esc, then m (or 4 for the Models page).",
                   StatusKind::Problem);
        return;
    }
    // The pictures are kept beside the chat before the message names them; one that cannot be
    // kept stops the message, with everything still attached.
    std::vector<Picture> pictures;
    // Only picture attachments are stored here. A failure returns before the attachments are
    // cleared, so the user can try again.
    for (const Attachment& file : open.attachments) {
        if (!file.picture) continue;
        if (Status kept = app.stored.chats.keep_picture(open.chat.id, file.picture->picture, *file.picture->bytes);
            !kept) {
            set_status(app, "Could not keep " + file.name + " beside the chat: " + kept.error() + ".", StatusKind::Problem);
            return;
        }
        pictures.push_back(file.picture->picture);
    }
    std::string content = text;
    // Text attachments are appended after the typed text in the order they were attached.
    for (const Attachment& file : open.attachments) {
        if (!file.picture) append_file_block(content, file.name, file.text);
    }
    open.attachments.clear();
    // The chat takes the server and model that chat_server and chat_model resolved only when it
    // has none of its own.
    if (!open.chat.server) open.chat.server = server->id;
    if (!open.chat.model) open.chat.model = model;
    // A picture sent alone names the chat.
    title_new_chat(open.chat, content.empty() && !pictures.empty() ? std::string_view(pictures[0].name)
                                                                    : std::string_view(content));
    // push returns the new message, which then takes the stored pictures.
    push(open.chat, Role::User, std::move(content), now(app.run.clock)).pictures = std::move(pictures);
    open.message_box.clear();
    open.last_error.reset();
    // Offset 0 brings the newest text, this message, into view.
    open.scroll = 0;
    open.dirty = true;
    save_chat(app, app.open.index);
    // The chat is saved with the user's message before the reply starts.
    start_reply(app, app.open.index, false, std::nullopt);
}

namespace {

using namespace bind;

// Up Down j k, PgUp PgDn Space, Home g, End G: positive is older text.
void scroll_key(App& app, const KeyEvent& key) {
    // Single keys move one line and page keys move page_of lines. Home moves by 1 << 30, a step
    // large enough that scroll_conversation clamps it to the top.
    OpenChat& open = app.current();
    if (key.kind == KeyKind::Up || is_char(key, 'k')) {
        scroll_conversation(open, 1);
    } else if (key.kind == KeyKind::Down || is_char(key, 'j')) {
        scroll_conversation(open, -1);
    } else if (key.kind == KeyKind::PageUp) {
        scroll_conversation(open, page_of(open));
    } else if (key.kind == KeyKind::PageDown || is_char(key, ' ')) {
        scroll_conversation(open, -page_of(open));
    } else if (key.kind == KeyKind::Home || is_char(key, 'g')) {
        scroll_conversation(open, 1 << 30);
    } else {
        // Only End and G reach this branch, since they are the only keys of this row left.
        open.scroll = 0;
    }
}

void clear_key(App& app, const KeyEvent&) {
    // An empty conversation gets a notice instead of the confirmation question.
    if (conversation_length(app.current().chat) == 0) {
        set_status(app, "Nothing to clear yet.", StatusKind::Notice);
    } else {
        ask_clear_chat(app);
    }
}

}  // namespace

const std::vector<PageKeyRow>& chat_page_keys() {
    // The table is built once. Rows with no keys and a null handler only describe keys that are
    // handled elsewhere.
    static const std::vector<PageKeyRow> rows = {
        {{named(KeyKind::Enter), ch('i')}, [](App& app, const KeyEvent&) { app.pages.chat.editing = true; }, "Enter  i",
         "Write a message to the model (Esc leaves the box again).", {1, "Enter", "write"}},
        {{ch('/')},
         [](App& app, const KeyEvent& key) {
             // The slash enters the box and is also typed into it, so the command starts there.
             app.pages.chat.editing = true;
             app.current().message_box.apply_key(key);
         },
         "/", "Start a command, such as /help or /model."},
        {{ch('n')}, [](App& app, const KeyEvent&) { start_new_chat(app); }, "n",
         "A new chat on the same server and model.", {2, "n", "new"}},
        {{ch('N')}, [](App& app, const KeyEvent&) { open_new_chat_form(app); }, "N",
         "A new chat: choose its server and model first."},
        // The chat switch and v V are handled before the page's keys.
        {{}, nullptr, "v V  Alt-n Alt-p", "The next or previous open chat; the chats are this page's views.",
         {9, "v", "next chat", ch('v')}},
        {{}, nullptr, "Alt-1 .. Alt-9", "Go straight to that chat."},
        {{ch('e')}, [](App& app, const KeyEvent&) { open_chat_details_form(app, "title"); }, "e",
         "Edit the chat's details: title, server, model and instructions.", {3, "e", "details"}},
        {{ch('t'), ch('m'), ch('p')},
         [](App& app, const KeyEvent& key) {
             // One handler serves three keys and opens the form on the field that matches key.ch.
             open_chat_details_form(app, key.ch == 't' ? "title" : key.ch == 'm' ? "server" : "prompt");
         },
         "t  m  p", "The same form, on the title, the server and model, or the instructions."},
        {{ch('d'), named(KeyKind::Delete)}, [](App& app, const KeyEvent&) { close_current_chat(app); }, "d  Delete",
         "Close this chat (it stays saved on the Sessions page).", {8, "d", "close"}},
        {{ch('x')}, [](App& app, const KeyEvent&) { open_export_form(app); }, "x",
         "Export this chat as Markdown, plain text, HTML or JSON.", {4, "x", "export"}},
        {{ch('X')}, clear_key, "X", "Clear all messages from this chat (asks first)."},
        {{ch('r')}, [](App& app, const KeyEvent&) { regenerate_reply(app, app.open.index); }, "r",
         "Ask again; the old reply is kept until the new one arrives."},
        {{ch('u')}, [](App& app, const KeyEvent&) { ask_take_back(app); }, "u",
         "Take back your last message and its reply (asks first); the message goes back into the box to edit.",
         {6, "u", "undo"}},
        {{ch('s'), named(KeyKind::Esc)}, [](App& app, const KeyEvent&) { stop_reply(app, app.open.index); },
         "s  Esc", "Stop a reply that is arriving."},
        {{ch('a')}, [](App& app, const KeyEvent&) { start_attaching(app); }, "a",
         "Attach text files to your next message (opens the file browser).", {7, "a", "attach"}},
        {{ch('c')}, [](App& app, const KeyEvent&) { show_code_blocks(app); }, "c",
         "The code blocks in this chat: read, copy, save, run.", {5, "c", "code"}},
        {{ch('y')}, [](App& app, const KeyEvent&) { copy_last_reply(app); }, "y",
         "Copy the last reply to the clipboard."},
        // The hint row names it "fold" while the thoughts are unfolded, and early where there are any.
        {{ch('z')}, [](App& app, const KeyEvent&) { toggle_thoughts(app); }, "z",
         "Unfold or fold the thoughts of reasoning models' replies in this chat.", {10, "z", "thoughts"}},
        {{ch('w')}, [](App& app, const KeyEvent&) { save_everything(app); }, "w", "Save everything now."},
        {{named(KeyKind::Up), ch('k'), named(KeyKind::Down), ch('j'), named(KeyKind::PageUp), named(KeyKind::PageDown),
          ch(' '), named(KeyKind::Home), ch('g'), named(KeyKind::End), ch('G')},
         scroll_key, "Up Down  PgUp PgDn", "Scroll the conversation; End goes back to the newest text."},
    };
    return rows;
}

void chat_page_key(App& app, const KeyEvent& key) {
    // A key pressed on the focused page counts as seeing the chat.
    if (app.loop.focused) app.current().unread = false;
    run_key(chat_page_keys(), app, key);
}

const PageShape& chat_page() {
    static const PageShape shape{
        chat_page_key,
        [](App& app, int steps) {
            // Up means older text; the drawing clamps at the top.
            OpenChat& open = app.current();
            // Only the bottom is clamped here. For example, an offset of 5 minus 8 steps gives 0.
            open.scroll = std::max(0, open.scroll - steps);
        },
        prepare_chat_view,
        [](const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets) {
            return draw_chat_view(app, screen, layout, targets);
        },
        no_description,
        key_list_of<chat_page_keys>,
        "The Chat page",
        "Each chat remembers its own server and model, so you can keep several conversations going with different "
        "programs on this computer or your network. A reply keeps arriving while you look at something else; the tab "
        "shows a dot, and the terminal rings its bell if Settings says so. Without the sidebar the chats are the tabs "
        "along the top of the page.",
    };
    return shape;
}

void toggle_thoughts(App& app) {
    OpenChat& open = app.current();
    // The setting belongs to each open chat, so other chats keep theirs.
    open.show_thoughts = !open.show_thoughts;
    // The view's lines are made for one setting; the new one makes them again.
    open.view_cache.invalidate();
    // Tool messages fold together with the thoughts, so when there are any the status names them
    // as well.
    const bool calls = std::any_of(open.chat.messages.begin(), open.chat.messages.end(),
                                   [](const Message& message) { return message.role == Role::Tool; });
    if (calls) {
        set_status(app,
                   open.show_thoughts ? "Thoughts and tool calls unfolded in this chat (z folds them)."
                                      : "Thoughts and tool calls folded in this chat (z unfolds them).",
                   StatusKind::Notice);
        return;
    }
    set_status(app,
               open.show_thoughts ? "Thoughts unfolded in this chat (z folds them)."
                                  : "Thoughts folded in this chat (z unfolds them).",
               StatusKind::Notice);
}

namespace {

void edit_message(App& app, const KeyEvent& key) {
    // The notice has two sources: the editor can report that it cut the text, and the paste event
    // can arrive already cut.
    const EditResult edited = app.current().message_box.apply_key(key);
    // Part of what the user pasted is gone; they must know before sending the rest.
    if (edited.cut || (key.kind == KeyKind::Paste && key.cut)) {
        set_status(app, "Pasted text cut to " + group_digits(kMessageBoxLimit) + " characters.", StatusKind::Notice);
    }
}

// PgUp and PgDn scroll the conversation; Up and Down move in the text, and scroll at its edge.
void box_scroll_key(App& app, const KeyEvent& key) {
    // Up and Down scroll only when the cursor sits on the box's first or last line; otherwise they
    // move within the text.
    OpenChat& open = app.current();
    if (key.kind == KeyKind::PageUp) {
        scroll_conversation(open, page_of(open));
    } else if (key.kind == KeyKind::PageDown) {
        scroll_conversation(open, -page_of(open));
    } else if (key.kind == KeyKind::Up && open.message_box.is_on_first_line()) {
        scroll_conversation(open, 1);
    } else if (key.kind == KeyKind::Down && open.message_box.is_on_last_line()) {
        scroll_conversation(open, -1);
    } else {
        // Every other key given to this row is an ordinary edit.
        edit_message(app, key);
    }
}

}  // namespace

// Keys no row binds go to the text editor: letters, the editing keys, Ctrl-J.
const std::vector<PageKeyRow>& writing_keys() {
    // When a row's key matches, only that row runs and the editor does not see the key.
    static const std::vector<PageKeyRow> rows = {
        {{named(KeyKind::Enter)}, [](App& app, const KeyEvent&) { send_message(app); }, "Enter", "Send.",
         {1, "Enter", "send"}},
        {{}, nullptr, "Ctrl-J  Alt-Enter", "A new line inside the message.",
         {2, "Ctrl-J", "new line", named(KeyKind::NewLine)}},
        {{named(KeyKind::Esc)}, [](App& app, const KeyEvent&) { app.pages.chat.editing = false; }, "Esc",
         "Leave the box (the text stays).", {4, "Esc", "leave"}},
        {{ctrl('c')},
         [](App& app, const KeyEvent&) {
             // Ctrl-C stops an arriving reply; with no reply arriving it leaves the box, and the
             // text stays.
             if (app.current().replying()) {
                 stop_reply(app, app.open.index);
             } else {
                 app.pages.chat.editing = false;
             }
         },
         "Ctrl-C", "Stop a reply that is arriving, or leave the box.",
         {2, "Ctrl-C", "stop", std::nullopt, HintGroup::Global}},
        {{ctrl('f')}, [](App& app, const KeyEvent&) { start_attaching(app); }, "Ctrl-F",
         "Attach text files (opens the file browser).", {3, "Ctrl-F", "attach"}},
        {{ctrl('x')},
         [](App& app, const KeyEvent&) {
             OpenChat& open = app.current();
             // With no attachments the key does nothing and shows no status.
             if (open.attachments.empty()) return;
             open.attachments.pop_back();
             set_status(app, "Removed the last attachment.", StatusKind::Notice);
         },
         "Ctrl-X", "Remove the last attachment."},
        {{ctrl('r')}, [](App& app, const KeyEvent&) { regenerate_reply(app, app.open.index); }, "Ctrl-R",
         "Ask again."},
        {{ctrl('n')}, [](App& app, const KeyEvent&) { start_new_chat(app); }, "Ctrl-N", "A new chat."},
        {{fn(2)}, [](App& app, const KeyEvent&) { request_shell(app); }, "F2", "Open a shell."},
        {{named(KeyKind::PageUp), named(KeyKind::PageDown), named(KeyKind::Up), named(KeyKind::Down)}, box_scroll_key,
         "Up Down  PgUp PgDn", "Move in the text; at the edge they scroll the conversation."},
        {{}, nullptr, "Home End  Ctrl-A Ctrl-E", "Start and end of the line."},
        {{}, nullptr, "Ctrl-W  Ctrl-U  Ctrl-K", "Delete a word back, to the start, to the end."},
        {{fn(1)}, [](App& app, const KeyEvent&) { open_help(app, HelpLayer::WritingMessage); }, "", "",
         {1, "F1", "help", std::nullopt, HintGroup::Global}},
        {{ctrl('l')}, [](App& app, const KeyEvent&) { app.loop.redraw_all = true; }},
        // Ignored: Tab would otherwise leave the page while typing.
        {{named(KeyKind::Tab), named(KeyKind::BackTab)}, [](App&, const KeyEvent&) {}},
    };
    return rows;
}

void message_box_key(App& app, const KeyEvent& key) {
    // run_key returning false means no row took the key, so the editor applies it as typing.
    if (!run_key(writing_keys(), app, key)) edit_message(app, key);
}

}  // namespace kelvo
