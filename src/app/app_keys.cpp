/*
 * Routes each key, mouse and focus event to where it belongs. dispatch_key tries in order the
 * mouse setting, focus changes, the splash screen, mouse actions, the open overlay, chat-tab
 * switching, the message box, the keys every page shares, and last the shown page's own keys; the
 * first that takes the event ends the search. handle_key wraps it and afterwards shows waiting
 * output and asks about tool calls that waited. Help stacks over any overlay and gives it back on
 * close. The quit paths ask before losing arriving replies or unsaved changes.
 */
#include "app/app_keys.h"

#include <algorithm>

#include "app/browser/browser_actions.h"
#include "app/pages/checks/checks_keys.h"
#include "app/code/code_runs.h"
#include "app/overlays/confirm.h"
#include "app/tools/tool_rounds.h"
#include "app/find/chat_find.h"
#include "app/forms/form_overlay.h"
#include "app/overlays/menus.h"
#include "app/pages/chat/chat_page.h"
#include "app/navigation.h"
#include "app/pages/settings/settings_keys.h"
#include "app/pages/tables/table_page_keys.h"
#include "app/page_keys.h"
#include "app/pages/chat/replies.h"
#include "app/saving.h"
#include "app/code/shell_request.h"
#include "ui/look_choice.h"
#include "ui/look_names.h"
#include "overloaded.h"

namespace kelvo {
namespace {


// A character typed where text is written is logged without the character itself, so typed
// text never reaches a crash report.
void log_key(App& app, const KeyEvent& key) {
    // Forms, menus and the file browser take typed text; the other layers use letters only as
    // commands, so their keys are logged by name.
    const bool typing_in_overlay = std::visit(overloaded{
                                                  [](std::monostate) { return false; },
                                                  [](const HelpOverlay&) { return false; },
                                                  [](const ConfirmOverlay&) { return false; },
                                                  [](const TextViewOverlay&) { return false; },
                                                  [](const FormOverlay&) { return true; },
                                                  [](const MenuOverlay&) { return true; },  // narrowing by typing
                                                  [](const FileBrowser&) { return true; },  // file names
                                                  [](const FindResultsOverlay&) { return false; },
                                              },
                                              app.overlay.layer);
    // Only a Char counts; Enter, arrows and pastes are logged by name even while typing.
    const bool typing =
        key.kind == KeyKind::Char && ((app.pages.chat.editing && !app.overlay.open()) || typing_in_overlay);
    // The log keeps the last kKeyLogLength entries, dropping the oldest first.
    app.loop.key_log.push_back(typing ? "char" : key_name(key));
    while (app.loop.key_log.size() > kKeyLogLength) app.loop.key_log.pop_front();
}

void help_key(App& app, HelpOverlay& help, const KeyEvent& key) {
    // F1 closes help too, so pressing it again toggles the help away.
    const bool close = key.kind == KeyKind::Esc || key.kind == KeyKind::Enter || is_char(key, 'q') ||
                       is_char(key, '?') || is_ctrl(key, 'c') || (key.kind == KeyKind::Function && key.number == 1);
    if (close) {
        // `help` lives inside app.overlay, so the layer underneath is moved out first; assigning
        // app.overlay destroys the help layer and whatever it still owned.
        std::unique_ptr<Overlay> under = std::move(help.under);
        if (under) {
            Overlay back = std::move(*under);
            app.overlay = std::move(back);
        } else {
            app.overlay.close();
        }
        return;
    }
    // Any other key scrolls the help text.
    run_key(text_scroll_keys(), app, key);
}

void confirm_key(App& app, const KeyEvent& key) { run_key(confirm_keys(), app, key); }

// The handlers may replace the overlay, so only help, which puts back what lay under it, is
// handed its layer.
void overlay_key(App& app, const KeyEvent& key) {
    // F1 opens the help of the layer over it; elsewhere the layer has the key.
    const auto or_help = [&](auto handle) {
        // F1 opens help for the overlay itself; open_help keeps that overlay under the help.
        if (key.kind == KeyKind::Function && key.number == 1) {
            open_help(app, help_context_of_overlay(app.overlay));
        } else {
            handle(app, key);
        }
    };
    std::visit(overloaded{
                   [](std::monostate) {},
                   [&](HelpOverlay& help) { help_key(app, help, key); },
                   [&](ConfirmOverlay&) { or_help(confirm_key); },
                   [&](TextViewOverlay&) { or_help(text_view_key); },
                   // A form handles F1 itself, after closing its list.
                   [&](FormOverlay&) { form_overlay_key(app, key); },
                   [&](MenuOverlay&) { or_help(menu_key); },
                   [&](FileBrowser&) { or_help(file_browser_key); },
                   [&](FindResultsOverlay&) { or_help(find_results_key); },
               },
               app.overlay.layer);
}

// The new setting is saved at once; turning it on in a window under 100 by 24 says why nothing
// shows.
void toggle_sidebar(App& app) {
    app.stored.screen.sidebar = !app.stored.screen.sidebar;
    save_screen_settings(app);
    if (!app.stored.screen.sidebar) {
        set_status(app, "Sidebar off.", StatusKind::Notice);
    } else if (app.run.screen_width < 100 || app.run.screen_height < 24) {
        set_status(app, "Sidebar on (it shows in windows 100 columns wide and 24 rows tall or more).",
                   StatusKind::Notice);
    } else {
        set_status(app, "Sidebar on.", StatusKind::Notice);
    }
}

void change_look(App& app, int delta) {
    // step_look changes the choice in place and returns the status text; all three looks are
    // copied back, so a preview moved by the Colors menu is updated too.
    LookChoice choice{app.stored.screen.look, app.looks.run, app.looks.preview, app.run.caps.no_colour};
    std::string text = step_look(choice, delta);
    app.stored.screen.look = choice.saved;
    app.looks.run = choice.run;
    app.looks.preview = choice.preview;
    save_screen_settings(app);
    set_status(app, std::move(text), StatusKind::Notice);
}

// 1 to 7 and 0: the pages in their order, Settings last.
Page numbered_page(char32_t digit) { return digit == '0' ? Page::Settings : static_cast<Page>(digit - '1'); }

}  // namespace

// Built once; each row gives its keys, the handler, the label and text for the help, and for some
// a hint with its order, label and group.
const std::vector<PageKeyRow>& every_page_keys() {
    using namespace bind;
    static const std::vector<PageKeyRow> rows = {
        {{ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('0')},
         [](App& app, const KeyEvent& key) { go_to_page(app, numbered_page(key.ch)); }, "1 .. 6  0",
         "Go to a page: Chat, Sessions, Servers, Models, Summary, Checks; 0 is Settings."},
        {{ch('7')}, [](App& app, const KeyEvent&) { go_to_page(app, Page::Tools); }, "7",
         "The Tools page: the tool servers whose tools models may call."},
        {{named(KeyKind::Tab), named(KeyKind::Right), ch(']')}, [](App& app, const KeyEvent&) { step_page(app, 1); },
         "Tab  Right  ]", "Next page."},
        {{named(KeyKind::BackTab), named(KeyKind::Left), ch('[')},
         [](App& app, const KeyEvent&) { step_page(app, -1); }, "Shift-Tab  Left  [", "Previous page."},
        {{ch('v'), ch('V')}, [](App& app, const KeyEvent& key) { step_view(app, key.ch == 'v' ? 1 : -1); }, "v V",
         "The next or previous view of the page (the bar above the table)."},
        {{ch('b')}, [](App& app, const KeyEvent&) { toggle_sidebar(app); }, "b",
         "Sidebar off or on (it needs a window 100 columns by 24 rows).",
         {2, "b", "sidebar", std::nullopt, HintGroup::Global}},
        {{ch('{'), ch('}')}, [](App& app, const KeyEvent& key) { change_look(app, key.ch == '}' ? 1 : -1); }, "{ }",
         "The previous or next look; the choice is kept.", {1, "{}", "look", ch('}'), HintGroup::Global}},
        {{ch('?'), fn(1)}, [](App& app, const KeyEvent&) { open_help(app, app.pages.shown); },
         "? or F1", "This help, for where you are.", {3, "?", "help", std::nullopt, HintGroup::Global}},
        {{ch('!'), fn(2)}, [](App& app, const KeyEvent&) { request_shell(app); }, "! or F2",
         "Open a shell. Leave it with exit and Kelvo comes back."},
        {{ctrl('l')}, [](App& app, const KeyEvent&) { app.loop.redraw_all = true; }, "Ctrl-L", "Redraw the screen."},
        {{ch('q'), ctrl('c')}, [](App& app, const KeyEvent&) { request_quit(app); }, "q  Ctrl-C",
         "Quit (asks if a reply is still arriving).", {4, "q", "quit", std::nullopt, HintGroup::Global}},
    };
    return rows;
}

namespace {

// Targets are searched from the back, so the one added last, drawn over the others, wins where
// they overlap.
void click(App& app, int column, int row) {
    const auto& targets = app.loop.click_targets;
    const auto hit = std::find_if(targets.rbegin(), targets.rend(),
                                  [&](const ClickTarget& target) { return target.contains(column, row); });
    if (hit == targets.rend()) return;
    const ClickAction action = hit->action;  // the handlers below may redraw the targets
    std::visit(overloaded{
                   [&](const ClickGoToPage& page) { go_to_page(app, page.page); },
                   [&](const ClickGoToChat& tab) {
                       // Switching tabs by click leaves the message box, as switching does not
                       // carry editing over.
                       app.pages.chat.editing = false;
                       go_to_open_chat(app, tab.index);
                   },
                   [&](const ClickGoToView& view) { set_page_view(app, app.pages.shown, view.view); },
                   [&](const ClickSortColumn& heading) { table_page_click_heading(app, heading.column); },
                   [&](const ClickTableRow& row) { table_page_click_row(app, row.row); },
                   [&](const ClickListRow& row) {
                       // While find results are open, a list row belongs to them and not to the
                       // page beneath.
                       if (app.overlay.as<FindResultsOverlay>()) {
                           find_results_click(app, row.row);
                           return;
                       }
                       // Other pages ignore list-row clicks.
                       if (app.pages.shown == Page::Settings) settings_page_click(app, row.row);
                       if (app.pages.shown == Page::Checks) checks_click_row(app, row.row);
                   },
                   [&](const ClickMessageBox&) {
                       // A click on the message box starts editing only on the Chat page.
                       if (app.pages.shown == Page::Chat) app.pages.chat.editing = true;
                   },
                   [&](const ClickReplayKey& replay) { handle_key(app, replay.key); },
                   [&](const ClickFormPart& part) {
                       // The overlay is checked again because the click target may belong to a
                       // layer already closed.
                       if (app.overlay.as<FormOverlay>()) form_overlay_click(app, part.kind, part.index);
                   },
                   [&](const ClickMenuEntry& entry) {
                       if (app.overlay.as<MenuOverlay>()) menu_click(app, entry.index);
                   },
                   [&](const ClickBrowserEntry& listed) {
                       if (app.overlay.as<FileBrowser>()) file_browser_click(app, listed.position);
                   },
                   [](const ClickNothing&) {},
               },
               action);
}

// A click goes to the target under it; wheel events scroll whatever is on top.
void mouse_event(App& app, const KeyEvent& key) {
    if (key.action == MouseAction::Click) {
        click(app, key.column, key.row);
        return;
    }
    const bool up = key.action == MouseAction::WheelUp;
    // Lists and texts scroll as with the arrow keys; a question does not scroll.
    const auto as_arrow = [&](const auto&) { overlay_key(app, KeyEvent::named(up ? KeyKind::Up : KeyKind::Down)); };
    // With no overlay the page moves three rows per notch, up being -3.
    std::visit(overloaded{
                   [&](std::monostate) { wheel_page(app, up ? -3 : 3); },
                   [&](const HelpOverlay& help) { as_arrow(help); },
                   [](const ConfirmOverlay&) {},
                   [&](const TextViewOverlay& view) { as_arrow(view); },
                   [&](const FormOverlay&) { form_overlay_wheel(app, up); },
                   [&](const MenuOverlay&) { menu_wheel(app, up); },
                   [&](const FileBrowser& browser) { as_arrow(browser); },
                   [&](const FindResultsOverlay& results) { as_arrow(results); },
               },
               app.overlay.layer);
}

// Alt-1 to Alt-9 pick a tab; n and p step with wrap-around, which needs the list non-empty.
void chat_switch_key(App& app, const KeyEvent& key) {
    const std::size_t count = app.open.list.size();
    if (key.ch >= '1' && key.ch <= '9') {
        const std::size_t wanted = static_cast<std::size_t>(key.ch - '1');
        if (wanted < count) {
            go_to_open_chat(app, wanted);
        } else {
            // wanted + 1 gives back the digit typed: Alt-5 with three tabs says there is no chat
            // 5.
            set_status(app, "There is no chat " + std::to_string(wanted + 1) + " open.", StatusKind::Notice);
        }
    } else if (key.ch == 'n') {
        go_to_open_chat(app, (app.open.index + 1) % count);
    } else {
        // Adding count before subtracting keeps the value from wrapping below zero: with 3 tabs at
        // index 0, (0 + 3 - 1) % 3 = 2, the last tab.
        go_to_open_chat(app, (app.open.index + count - 1) % count);
    }
}

// Alt with n or p, or a digit from 1 to 9; Alt-0 is not a tab switch.
bool is_chat_switch(const KeyEvent& key) {
    return key.kind == KeyKind::Alt && ((key.ch >= '1' && key.ch <= '9') || key.ch == 'n' || key.ch == 'p');
}

// Where one key goes; handle_key adds what follows every key.
void dispatch_key(App& app, const KeyEvent& key);

}  // namespace

// Any open layer is moved under the help, so closing help puts it back as it was.
void open_help(App& app, HelpContext context) {
    HelpOverlay help;
    help.context = context;
    if (app.overlay.open()) help.under = std::make_unique<Overlay>(std::move(app.overlay));
    app.overlay.layer = std::move(help);
}

// Arriving replies are asked about first; failed saves are retried only when no reply is arriving,
// and any still failing ask again before quitting.
void request_quit(App& app) {
    const std::size_t arriving = replies_arriving(app.open);
    if (arriving > 0) {
        // For 2 replies the text reads "2 replies are still arriving".
        const std::string who = arriving == 1 ? "A reply is" : std::to_string(arriving) + " replies are";
        app.overlay.layer = ConfirmOverlay{"Quit", who + " still arriving. Quit anyway? What has arrived so far will be kept.",
                                           QuitWhileReplying{}};
        return;
    }
    retry_failed_saves(app);
    if (!app.stored.save_failures.empty()) {
        app.overlay.layer = ConfirmOverlay{
            "Quit", "Some changes could not be saved (see the red line at the bottom). Quit anyway and lose them?",
            QuitUnsaved{}};
        return;
    }
    app.loop.quit = true;
}

// Quits without asking: each tab's reply is stopped first so what has arrived is kept, and failed
// saves get one more try.
void quit_now(App& app) {
    for (std::size_t i = 0; i < app.open.list.size(); ++i) stop_reply(app, i);
    retry_failed_saves(app);
    app.loop.quit = true;
}

// The follow-up steps run after every key, even one dispatch_key ignored.
void handle_key(App& app, const KeyEvent& key) {
    dispatch_key(app, key);
    show_waiting_output(app);
    // A tool call that waited while another layer was open is asked about once it closed.
    ask_waiting_tool_calls(app);
}

namespace {

void dispatch_key(App& app, const KeyEvent& key) {
    // Mouse events are dropped before logging while the mouse setting is off.
    if (key.kind == KeyKind::Mouse && !app.stored.screen.mouse) return;
    log_key(app, key);
    // Focus changes neither end the splash nor clear the status line; gaining focus on the Chat
    // page marks the current chat read.
    if (key.kind == KeyKind::FocusIn) {
        app.loop.focused = true;
        if (app.pages.shown == Page::Chat) app.current().unread = false;
        return;
    }
    if (key.kind == KeyKind::FocusOut) {
        app.loop.focused = false;
        return;
    }
    // Any other key only dismisses the splash or its preview and is used up.
    if (app.loop.splash || app.loop.splash_preview) {
        app.loop.splash = false;
        app.loop.splash_preview = false;
        return;
    }
    // The status line stays until the next key that reaches a handler.
    app.status.reset();
    if (key.kind == KeyKind::Mouse) {
        mouse_event(app, key);
        return;
    }
    // An open overlay takes every key, so page and global keys wait until it closes.
    if (app.overlay.open()) {
        overlay_key(app, key);
        return;
    }
    // Chat switching comes before the message box, so Alt keys switch tabs even while typing.
    if (app.pages.shown == Page::Chat && is_chat_switch(key)) {
        chat_switch_key(app, key);
        return;
    }
    if (app.pages.shown == Page::Chat && app.pages.chat.editing) {
        message_box_key(app, key);
        return;
    }
    // Keys shared by every page are tried before the shown page's own keys.
    if (run_key(every_page_keys(), app, key)) return;
    if (key.kind == KeyKind::Paste) return;  // a paste outside a text field is dropped
    handle_page_key(app, key);
}

}  // namespace

}  // namespace kelvo
