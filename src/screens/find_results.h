// The results of finding a text in every chat, drawn in a box over the page: a line saying how
// far the search has got, then two lines for each message found.
#pragma once

#include <string>
#include <vector>

#include "app/click_target.h"
#include "app/find/find_state.h"
#include "app/overlays/overlay.h"
#include "store/chat_search.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// The snippet cut to `width` columns so the match shows: what comes before it is cut from the
// left when needed, the match and what follows from the right.
struct SnippetParts {
    std::string before;
    std::string match;
    std::string after;
};
SnippetParts fit_snippet(const MatchSnippet& snippet, int width, char32_t ellipsis);

// "Searching… 120 of 400 chats, 3 matches", "3 messages found in 400 chats", and so on.
std::string find_progress_text(const FindState& find, char32_t ellipsis);

// Keeps the highlight on a result and the scroll where the highlight shows.
void prepare_find_results(FindResultsOverlay& view, const FindState& find, int screen_width, int screen_height);
void draw_find_results(Screen& screen, const FindResultsOverlay& view, const FindState& find, int look,
                       const GlyphSet& glyphs, std::vector<ClickTarget>& targets);

}  // namespace kelvo
