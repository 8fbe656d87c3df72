// Drawing a form over the page: the box centred in the screen, the fields with their labels and
// value boxes, the focused field's help, the error, the buttons, the key hints and an open list.
#pragma once

#include <optional>
#include <vector>

#include "form/form.h"
#include "ui/glyphs.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

struct FormDrawing {
    std::vector<FormClick> clicks;    // fields, buttons and list entries, in the order drawn
    std::optional<CursorPos> cursor;  // where the terminal cursor goes, if anywhere
};

// Scrolls the open list, on a screen of this size, just enough to show its highlighted entry.
void settle_form(Form& form, int screen_width, int screen_height);

// Draws the form in the look.
FormDrawing draw_form(Screen& screen, const Form& form, int look, const GlyphSet& glyphs);

// The key hint for the form's state: the long form when it fits in `width` columns, else the
// short one.
std::string form_hint(const Form& form, int width);

}  // namespace kelvo
