// The row of key hints at the bottom of every page: the page's own hints from the left, the
// global ones against the right edge, both cut to fit the window.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"
#include "keys/key_event.h"
#include "keys/key_table.h"

namespace kelvo {

struct Hint {
    std::string key;    // as shown: "Enter", "Ctrl-J", "j/k"
    std::string label;  // "send"
    KeyEvent press;     // what a click on the hint delivers

    // "key label": the columns the hint takes.
    int width() const;
};

// A table's hints as the hint row and the dialogs draw them.
std::vector<Hint> hints_of(const std::vector<KeyHint>& listed);

// The page's hints, depending on the page and on whether the message box has the keys.
std::vector<Hint> page_hints(const App& app);
// "F1 help" and "Ctrl-C stop" while writing a message; else look, sidebar, help and quit.
std::vector<Hint> global_hints(const App& app);

// The columns a run of hints takes, two apart.
int hints_width(const std::vector<Hint>& hints);

struct HintPlan {
    std::vector<Hint> page;    // drawn from column 1
    std::vector<Hint> global;  // drawn so that they end just before column width - 1
};

// The global set shrinks to its last three, then its last two, when the page's first five hints
// need the room; page hints that do not fit whole are left out from the first such one on.
HintPlan plan_hints(const std::vector<Hint>& page, const std::vector<Hint>& global, int width);

}  // namespace kelvo
