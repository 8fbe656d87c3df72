/*
 * Checks how the look on screen is chosen from a LookChoice and how step_look changes the saved
 * look. effective_look prefers preview over run over saved. NO_COLOR forces look 10 unless a run
 * look is set, and it disables preview. step_look starts from the run look if there is one,
 * otherwise the saved one. It wraps around 15 looks, stores the result as saved, clears run and
 * preview, and returns a status line.
 */
#include "ui/look_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

TEST(EffectiveLook, PreviewRunNoColourAndSaved) {
    struct Case {
        const char* name;
        LookChoice choice;
        int look;
    };
    const std::vector<Case> cases = {
        {"saved only", {8, std::nullopt, std::nullopt, false}, 8},
        {"default is full", {}, 0},
        {"run beats saved", {8, 3, std::nullopt, false}, 3},
        {"preview beats run", {8, 3, 13, false}, 13},
        {"NO_COLOR alone is mono white", {8, std::nullopt, std::nullopt, true}, 10},
        {"-c beats NO_COLOR", {0, 8, std::nullopt, true}, 8},
        {"no preview under NO_COLOR", {8, std::nullopt, 13, true}, 10},
        {"no preview under NO_COLOR, -c stays", {0, 8, 13, true}, 8},
    };
    for (const Case& c : cases) EXPECT_EQ(effective_look(c.choice), c.look) << c.name;
}

TEST(StepLook, WrapsClearsAndSaves) {
    struct Case {
        const char* name;
        LookChoice before;
        int delta;
        int saved;
        std::string status;
    };
    // The note is added only when no_colour is set, because the saved look changes but the screen
    // stays on look 10.
    const std::string no_colour = " (NO_COLOR is set, so the screen stays Mono white.)";
    const std::vector<Case> cases = {
        {"forward", {0, std::nullopt, std::nullopt, false}, 1, 1, "Look: Blue/teal (2 of 15)"},
        {"14 wraps to 0", {14, std::nullopt, std::nullopt, false}, 1, 0, "Look: Full color (1 of 15)"},
        {"0 wraps to 14", {0, std::nullopt, std::nullopt, false}, -1, 14, "Look: Classic light (15 of 15)"},
        {"from the run look", {2, 8, std::nullopt, false}, 1, 9, "Look: Samhain (10 of 15)"},
        {"run look 14 wraps", {3, 14, 5, false}, 1, 0, "Look: Full color (1 of 15)"},
        {"preview is ignored and cleared", {4, std::nullopt, 11, false}, -1, 3, "Look: Harbor (4 of 15)"},
        {"NO_COLOR note", {1, std::nullopt, std::nullopt, true}, 1, 2, "Look: Winter (3 of 15)" + no_colour},
    };
    for (const Case& c : cases) {
        LookChoice choice = c.before;
        EXPECT_EQ(step_look(choice, c.delta), c.status) << c.name;
        EXPECT_EQ(choice.saved, c.saved) << c.name;
        EXPECT_FALSE(choice.run) << c.name;
        EXPECT_FALSE(choice.preview) << c.name;
        EXPECT_EQ(choice.no_colour, c.before.no_colour) << c.name;
    }
}

TEST(StepLook, NoColourKeepsMonoWhiteOnScreen) {
    // With NO_COLOR and run look 8, look 8 is shown. Stepping saves 9 and clears run, so the
    // screen falls back to look 10.
    LookChoice choice{5, 8, std::nullopt, true};
    EXPECT_EQ(effective_look(choice), 8);
    step_look(choice, 1);
    EXPECT_EQ(choice.saved, 9);
    EXPECT_EQ(effective_look(choice), 10);
}

}  // namespace
}  // namespace kelvo
