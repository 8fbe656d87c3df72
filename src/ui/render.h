// Turning screens into terminal output: only rows that changed since the previous frame are
// written, each style as one self-contained SGR sequence, the whole frame as one buffer.
#pragma once

#include <optional>
#include <string>

#include "ui/screen.h"
#include "ui/style.h"

namespace kelvo {

// Where the terminal's cursor is shown (the field being edited), counted from 0.
struct CursorPos {
    int column = 0;
    int row = 0;
    friend bool operator==(const CursorPos&, const CursorPos&) = default;
};

// The bytes that turn the terminal showing `previous` into `next`. Without a previous screen, or
// with one of another size, the screen is cleared and repainted whole. Rgb colours are sent as
// such when true_colour is set, else as their nearest 256-colour palette index.
std::string render_frame(const Screen& next, const Screen* previous, const std::optional<CursorPos>& cursor,
                         bool true_colour);

// The same, appended to out.
void append_frame(std::string& out, const Screen& next, const Screen* previous,
                  const std::optional<CursorPos>& cursor, bool true_colour);

// "\x1b[0;...m": a full reset followed by the style's attributes and both colours.
std::string sgr_sequence(const Style& style, bool true_colour);

// Keeps the frame last sent so that the next one is written as a difference.
class FrameRenderer {
public:
    std::string render(Screen next, const std::optional<CursorPos>& cursor, bool true_colour);

    // The next frame clears the terminal and repaints everything (a redraw request).
    void forget_previous() { previous_.reset(); }

    const Screen* previous() const { return previous_ ? &*previous_ : nullptr; }

private:
    std::optional<Screen> previous_;
};

}  // namespace kelvo
