// The whole state of a running program. The main thread owns one App, hands it every key and
// job event, and draws the screen from it; nothing else touches it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/checks/check_item.h"
#include "app/click_target.h"
#include "app/code_run_state.h"
#include "app/find/find_state.h"
#include "app/open_chat.h"
#include "app/outbox.h"
#include "app/overlay.h"
#include "ui/page.h"
#include "app/pages/summary_state.h"
#include "app/reply_request.h"
#include "app/server_state.h"
#include "app/status.h"
#include "date/clock.h"
#include "store/chat_store.h"
#include "store/data_file.h"
#include "store/data_file_store.h"
#include "store/environment.h"
#include "store/save_failures.h"
#include "store/screen_settings.h"
#include "store/store_paths.h"
#include "table/table.h"
#include "term/terminal_caps.h"

namespace kelvo {

inline constexpr std::size_t kKeyLogLength = 40;

struct App {
    App(StorePaths store_paths, ChatStore chat_store);

    // How this run treats the user's files.
    bool live = false;         // reads and writes them (not -D, not -d)
    bool demo = false;         // sample data; the status line says so
    bool interactive = false;  // a terminal session (else a dump)
    StorePaths paths;
    TerminalCaps caps;
    Clock clock;
    Environment env = Environment::process();  // PATH and TMPDIR for code runs
    int screen_width = 100;  // the window as last measured, for messages that depend on it
    int screen_height = 32;

    // Stored data.
    DataFile data;
    DataFileSaver data_saver;
    ChatStore chats;
    std::vector<ChatSummary> chat_list;  // the Sessions page's rows, newest first
    std::vector<UnreadableChat> unreadable_chats;
    ScreenSettings screen;               // screen.look is the saved look
    std::vector<std::string> settings_problems;

    // The look in force besides the saved one.
    std::optional<int> run_look;      // -c, never saved
    std::optional<int> preview_look;  // while the Colors menu moves

    Page page = Page::Chat;

    // Per page.
    TableState servers_table;
    std::map<std::string, TableState> sessions_tables;  // by view: "" is "All", else a server id
    std::map<std::string, TableState> models_tables;    // by server id
    std::string sessions_view;
    std::string models_view;
    int summary_scroll = 0;
    SummaryState summary;
    int checks_highlight = 0;
    int checks_offset = 0;                // the first text row shown
    std::vector<CheckItem> file_checks;  // as run_file_checks last made them
    int settings_highlight = 0;
    int settings_first = 0;  // the first Settings row shown, kept by the drawing

    // The open chats: never empty, at most nine.
    std::vector<OpenChat> open_chats;
    std::size_t current_chat = 0;
    std::uint64_t next_tab_id = 1;
    std::uint64_t next_job_number = 1;

    std::map<std::string, ServerState> servers;  // by server id
    // Background work asked for and not yet started; the main loop starts it after each key.
    Outbox outbox;

    CodeRunState code_runs;
    FindState find;  // the last search over every chat

    std::string last_folder;  // the folder files were last written to or chosen in; "" at first

    Overlay overlay;
    std::optional<StatusMessage> status;
    SaveFailures save_failures;
    std::deque<std::string> key_log;

    // Flags the main loop reads after each key.
    bool focused = true;
    bool editing = false;  // the Chat page's message box has the keys
    bool redraw_all = false;
    bool quit = false;
    bool splash = false;          // the start-up splash screen shows until the next key
    bool splash_preview = false;  // the Settings page shows the splash picture once
    std::optional<HandOverRequest> hand_over;  // the main loop hands the terminal to a shell
    std::string pending_output;    // written to the terminal after the next frame (the bell, copies)

    std::vector<ClickTarget> click_targets;  // of the last drawn frame

    OpenChat& current() { return open_chats[current_chat]; }
    const OpenChat& current() const { return open_chats[current_chat]; }
};

void set_status(App& app, std::string text, StatusKind kind);

// The look used for the frame being drawn.
int effective_look(const App& app);

// Adds a new tab holding the chat at the end (a fresh tab id) and returns its index.
std::size_t add_open_chat(App& app, Chat chat);

// Removes the tab at `index`; the list never goes empty (a new chat takes the last one's place)
// and the current index keeps pointing at the same chat, or at the next one when it went.
void remove_open_chat(App& app, std::size_t index);

// The number of open chats whose reply is arriving.
std::size_t replies_arriving(const App& app);

}  // namespace kelvo
