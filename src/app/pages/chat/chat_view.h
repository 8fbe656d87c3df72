// The Chat page inside the frame: tabs, header and rule, the conversation of the current chat
// with the reply that is arriving, the attached files and the message box.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "ui/frame_layout.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

// Brings the current chat's formatted lines up to date and settles its scroll offset for the
// frame's content rectangle. Run before drawing.
void prepare_chat_view(App& app, const FrameLayout& layout);

// Only the chat in view keeps its formatted lines. A long chat's lines take several times its
// text, so nine long chats open would not fit the memory a user expects; a chat coming back into
// view is formatted again once.
void release_hidden_chat_lines(App& app);

// Draws the page into the frame's content rectangle from the prepared chat and appends its click
// targets. Returns where the terminal cursor goes while the message box has the keys.
std::optional<CursorPos> draw_chat_view(const App& app, Screen& screen, const FrameLayout& layout,
                                        std::vector<ClickTarget>& targets);
// The same at a given moment (the running seconds of an arriving reply).
std::optional<CursorPos> draw_chat_view(const App& app, Screen& screen, const FrameLayout& layout,
                                        std::chrono::steady_clock::time_point now, std::vector<ClickTarget>& targets);

// Where the parts of the page go between the content's top row and the row below its bottom.
struct ChatViewRows {
    int conversation_top = 0;
    int conversation_rows = 1;
    std::optional<int> attachments_row;
    int box_top = 0;
    int box_lines = 1;  // inner lines of the message box
};
ChatViewRows chat_view_rows(int top, int bottom, std::size_t text_lines, bool text_empty, bool attachments);

// Settles the chat's scroll offset for a conversation of `line_count` lines shown in `rows` rows:
// while scrolled up, new lines push it up so the text on screen stays put; it is then kept within
// the lines. Stores the offset, the line count and rows with the chat and returns the first line
// shown.
int settle_scroll(OpenChat& chat, int line_count, int rows);

// The conversation of the chat as formatted lines, from the chat's cache when nothing it was made
// for has changed.
const std::vector<FormattedLine>& conversation_lines(const App& app, OpenChat& chat, int format_width,
                                                     bool unicode);

// "12 KB": sizes below 10,000 bytes in bytes, below 10,000,000 in thousands, else in millions.
std::string attachment_size_text(std::size_t bytes);
// "Attached: notes.md (2 KB), data.csv (310 B), cat.png 800×600 118 KB"
std::string attachments_text(const std::vector<Attachment>& attachments);

}  // namespace kelvo
