// Which look a frame is drawn in: the saved look, a look given for this run, a look being
// previewed in the Colors menu, and NO_COLOR.
#pragma once

#include <optional>
#include <string>

namespace kelvo {

struct LookChoice {
    int saved = 0;                // from the screen settings file; full by default
    std::optional<int> run;       // from -c, for this run only
    std::optional<int> preview;   // while the highlight moves through the Colors menu
    bool no_colour = false;       // NO_COLOR is set to something non-empty

    friend bool operator==(const LookChoice&, const LookChoice&) = default;
};

// A preview shows unless NO_COLOR is set; a -c look beats NO_COLOR; NO_COLOR alone means
// Mono white; otherwise the saved look.
int effective_look(const LookChoice& choice);

// The { and } keys (delta -1 and +1): steps from the run look if there is one, else the saved
// look, wrapping around the fifteen looks; the result becomes the saved look and the run and
// preview looks are dropped. Returns the status text "Look: {label} ({n} of 15)", with a note when
// NO_COLOR keeps the screen in Mono white. The caller writes the screen settings file.
std::string step_look(LookChoice& choice, int delta);

}  // namespace kelvo
