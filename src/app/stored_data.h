// What a run starts from: the clock and, for live data, the data file, the screen settings and
// the chat list, loaded in the order start-up needs them.
#pragma once

#include "date/clock.h"
#include "result.h"
#include "store/chat_store.h"
#include "store/data_file.h"
#include "store/screen_settings.h"
#include "store/store_paths.h"

namespace kelvo {

struct RunKind {
    bool interactive = false;  // a terminal session (else a dump)
    bool demo = false;         // sample data, nothing read or written
    bool live() const { return !demo && interactive; }
};

struct StoredData {
    Clock clock;
    DataFile data;
    ScreenSettingsRead screen;
    ChatStore chats;
    ChatListing chat_list;
};

// Fails with "{path}: {reason}" when the data file cannot be used; the program must then stop
// without touching it. The settings file never stops a run: its problems come back as a list.
Result<StoredData> load_stored_data(const StorePaths& paths, RunKind run);

}  // namespace kelvo
