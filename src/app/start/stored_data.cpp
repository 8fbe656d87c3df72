#include "app/start/stored_data.h"

#include "backend/demo_data.h"
#include "store/data_file_store.h"

namespace kelvo {

Result<LoadedData> load_stored_data(const StorePaths& paths, RunKind run) {
    Clock clock = start_clock(run.demo, !run.interactive);
    if (run.demo) {
        // Sample data in memory only: nothing is read from or written to the user's files.
        ChatStore chats(paths.sessions_folder, false, false);
        for (const Chat& chat : demo_chats(now(clock))) chats.save(chat);
        ChatListing chat_list = chats.list(now(clock));
        return LoadedData{std::move(clock), demo_data_file(), ScreenSettingsRead{}, std::move(chats),
                          std::move(chat_list)};
    }
    // Only an interactive run makes the data folder; a dump creates nothing.
    Result<DataFile> data = load_data_file(paths.data_file, paths.data_folder, run.interactive);
    if (!data) return fail(data.error());
    ScreenSettingsRead screen = read_screen_settings(paths.settings_file);
    ChatStore chats(paths.sessions_folder, true, run.live());
    ChatListing chat_list = chats.list(now(clock));
    return LoadedData{std::move(clock), std::move(data.value()), std::move(screen), std::move(chats),
                      std::move(chat_list)};
}

}  // namespace kelvo
