// The two top rows of the Chat page: the tabs of the open chats, and the header naming the
// current chat's server and model with one note on the right.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/app.h"
#include "ui/glyphs.h"
#include "ui/screen.h"

namespace kelvo {

// Columns kept free at the right of the tabs for the "v next chat" hint.
inline constexpr int kNextChatHintColumns = 13;

// Draws the tabs from column x on `row` within `width` columns and records a click target per
// tab (and for the hint). Tabs that do not fit are replaced by one marker.
void draw_chat_tabs(const App& app, Screen& screen, int x, int row, int width, bool box_has_keys, int look,
                    const GlyphSet& glyphs, std::vector<ClickTarget>& targets);

// The note at the right of the header: the running seconds of an arriving reply, the state of
// the server's check, or how much of the chat goes with a request. Empty when there is none.
struct HeaderNote {
    std::string text;
    StyleRole role = StyleRole::Dim;
};
HeaderNote chat_header_note(const App& app, const OpenChat& chat, std::chrono::steady_clock::time_point now);

// The prompt tokens of the chat's last reply, when its server said.
std::optional<std::uint64_t> last_prompt_tokens(const Chat& chat);

void draw_chat_header(const App& app, Screen& screen, int x, int row, int width,
                      std::chrono::steady_clock::time_point now, int look, const GlyphSet& glyphs);

}  // namespace kelvo
