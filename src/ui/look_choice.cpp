/*
 * Resolves which look a frame uses from the saved, run and preview looks and NO_COLOR, and steps
 * the saved look for the { and } keys.
 */
#include "ui/look_choice.h"

#include "ui/look_names.h"

namespace kelvo {
namespace {

int wrap_look(long long look) {
    const long long wrapped = look % kLookCount;
    // The % of a negative number stays negative, so it is shifted back into range: from look 0
    // with delta -1, -1 % 15 is -1, which becomes 14.
    return static_cast<int>(wrapped < 0 ? wrapped + kLookCount : wrapped);
}

}  // namespace

int effective_look(const LookChoice& choice) {
    // A preview is ignored while NO_COLOR is set, but a run look is not.
    if (choice.preview && !choice.no_colour) return *choice.preview;
    if (choice.run) return *choice.run;
    if (choice.no_colour) return kMonoWhite;
    return choice.saved;
}

std::string step_look(LookChoice& choice, int delta) {
    const int from = choice.run ? *choice.run : choice.saved;
    const int look = wrap_look(static_cast<long long>(from) + delta);
    choice.saved = look;
    choice.run.reset();
    choice.preview.reset();
    std::string status = "Look: ";
    status += look_info(look).label;
    status += " (" + std::to_string(look + 1) + " of " + std::to_string(kLookCount) + ")";
    if (choice.no_colour) status += " (NO_COLOR is set, so the screen stays Mono white.)";
    return status;
}

}  // namespace kelvo
