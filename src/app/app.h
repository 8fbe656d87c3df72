// The whole state of a running program. The main thread owns one App, hands it every key and
// job event, and draws the screen from it; nothing else touches it. Each part belongs to one
// feature and lives in that feature's folder; functions take the part they read where they can.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/pages/chat/open_chats.h"
#include "app/code/code_run_state.h"
#include "app/find/find_state.h"
#include "app/loop_state.h"
#include "app/jobs/outbox.h"
#include "app/overlays/overlay.h"
#include "app/pages/page_states.h"
#include "app/run_settings.h"
#include "app/servers/server_state.h"
#include "app/status.h"
#include "app/tools/tool_runs.h"
#include "app/start/stored_data.h"

namespace kelvo {

// The look in force besides the saved one.
struct LookOverrides {
    std::optional<int> run;      // -c, never saved
    std::optional<int> preview;  // while the Colors menu moves
};

struct App {
    App(StorePaths store_paths, ChatStore chat_store);

    RunSettings run;
    StoredData stored;
    LookOverrides looks;
    PageStates pages;
    OpenChats open;  // never empty, at most nine
    std::map<std::string, ServerState> servers;  // by server id
    ToolsState tools;  // what this run knows of the tool servers
    CodeRunState code_runs;
    FindState find;  // the last search over every chat
    std::string last_folder;  // the folder files were last written to or chosen in; "" at first
    Overlay overlay;
    std::optional<StatusMessage> status;
    // Background work asked for and not yet started; the main loop starts it after each key.
    Outbox outbox;
    LoopState loop;

    OpenChat& current() { return open.current(); }
    const OpenChat& current() const { return open.current(); }
};

void set_status(App& app, std::string text, StatusKind kind);

// The look used for the frame being drawn.
int effective_look(const App& app);

// Adds a new tab holding the chat at the end (a fresh tab id) and returns its index.
std::size_t add_open_chat(App& app, Chat chat);

// Removes the tab at `index`; the list never goes empty (a new chat takes the last one's place)
// and the current index keeps pointing at the same chat, or at the next one when it went.
void remove_open_chat(App& app, std::size_t index);

}  // namespace kelvo
