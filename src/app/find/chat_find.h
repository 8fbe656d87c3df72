// Finding a text in every chat: starting a search, taking in what it finds, the keys of the
// results, and opening a chat at the message found.
#pragma once

#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/overlays/overlay_keys.h"
#include "keys/key_event.h"

namespace kelvo {

inline constexpr const char* kFindFormTitle = "Find in every chat";
inline constexpr const char* kFindFieldKey = "find";

// The form that asks for the text, holding the last one searched for.
void open_find_form(App& app);

// Searches every chat for the text (trimmed) and shows the results as they come; an empty text
// opens the form instead.
void start_find(App& app, std::string_view text);

// Takes in a report of the search; reports of an older search are dropped.
void apply_chat_search_found(App& app, ChatSearchFound found);

// Keys while the results are shown: the rows of find_results_keys().
void find_results_key(App& app, const KeyEvent& key);
const std::vector<OverlayKeyRow>& find_results_keys();
// A click on a result row (its place in the results).
void find_results_click(App& app, int row);

// The results are left: a search still running is stopped.
void close_find_results(App& app);

}  // namespace kelvo
