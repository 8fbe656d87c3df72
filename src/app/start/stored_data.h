// The user's stored data as the running program holds it, and what a run starts from: the clock
// and, for live data, the data file, the screen settings and the chat list, loaded in the order
// start-up needs them.
#pragma once

#include "date/clock.h"
#include "result.h"
#include "store/chat_store.h"
#include "store/data_file.h"
#include "store/data_file_store.h"
#include "store/save_failures.h"
#include "store/screen_settings.h"
#include "store/store_paths.h"

namespace kelvo {

struct RunKind {
    bool interactive = false;  // a terminal session (else a dump)
    bool demo = false;         // sample data, nothing read or written
    bool live() const { return !demo && interactive; }
};

// The data file, the chats and the screen settings while the program runs; everything here is
// saved as it changes.
struct StoredData {
    StoredData(const StorePaths& paths, ChatStore chat_store)
        : data_saver(paths.data_file), chats(std::move(chat_store)) {}

    DataFile data;
    DataFileSaver data_saver;
    ChatStore chats;
    std::vector<ChatSummary> chat_list;  // the Sessions page's rows, newest first
    std::vector<UnreadableChat> unreadable_chats;
    ScreenSettings screen;  // screen.look is the saved look
    std::vector<std::string> settings_problems;
    SaveFailures save_failures;
};

struct LoadedData {
    Clock clock;
    DataFile data;
    ScreenSettingsRead screen;
    ChatStore chats;
    ChatListing chat_list;
};

// Fails with "{path}: {reason}" when the data file cannot be used; the program must then stop
// without touching it. The settings file never stops a run: its problems come back as a list.
Result<LoadedData> load_stored_data(const StorePaths& paths, RunKind run);

}  // namespace kelvo
