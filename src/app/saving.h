// Every change is saved at once, by one of three writers. A failed save is recorded in
// SaveFailures under its kind until a later save of that kind succeeds. A run that is not live
// writes nothing (chats then live in memory for the rest of the run).
#pragma once

#include <cstddef>

#include "app/app.h"

namespace kelvo {

// Writes the chat when it is dirty; a chat without any message is never written.
void save_chat(App& app, std::size_t index);

// After a change to the servers, the active server, the defaults or last_session.
void save_data_file(App& app);

// After a change of a screen setting.
void save_screen_settings(App& app);

// Saves again what failed before: every open chat, the data file, the screen settings.
void retry_failed_saves(App& app);

// The w key: saves everything and says how it went.
void save_everything(App& app);

// "NOT SAVED ({kind}): {message}" for the first failure in sorted order, or "" when none.
std::string save_failure_text(const SaveFailures& failures);

// Reads the chat folder again: the saved-chat list and the files that could not be read.
void reload_chat_list(App& app);

// Replaces (or adds) the chat's row in the saved-chat list and sorts the list again.
void update_chat_list(App& app, const Chat& chat);

}  // namespace kelvo
