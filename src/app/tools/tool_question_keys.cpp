/*
 * Builds, once, the key rows of the question asked before a tool runs: y or Y runs the call once,
 * a or A runs it and adds it to its server's allow list, and n, N or Esc declines. Each of these
 * goes through answer_tool_question, and the scroll keys of text views follow them.
 */
#include "app/tools/tool_question_keys.h"

#include "app/overlays/menus.h"
#include "app/tools/tool_rounds.h"

namespace kelvo {

const std::vector<OverlayKeyRow>& tool_question_keys() {
    using namespace bind;
    static const std::vector<OverlayKeyRow> rows = [] {
        std::vector<OverlayKeyRow> rows = {
            {{ch('y'), ch('Y')}, [](App& app, const KeyEvent&) { answer_tool_question(app, ToolAnswer::Once); }, "y",
             "Run the tool this once.", {1, "y", "run"}},
            {{ch('a'), ch('A')}, [](App& app, const KeyEvent&) { answer_tool_question(app, ToolAnswer::Always); },
             "a", "Run it, and from now on without asking (added to the server's allow list).", {2, "a", "always"}},
            {{ch('n'), ch('N'), named(KeyKind::Esc)},
             [](App& app, const KeyEvent&) { answer_tool_question(app, ToolAnswer::Decline); }, "n  Esc",
             "Do not run it; the model is told that you declined.", {3, "n", "refuse"}},
        };
        // The question's own answers are its hints; scrolling is in its help.
        for (OverlayKeyRow row : text_scroll_keys()) {
            // The loop takes each row as a copy, so clearing its hint leaves the rows of
            // text_scroll_keys untouched, and only the three answers show hints.
            row.hint = {};
            rows.push_back(std::move(row));
        }
        return rows;
    }();
    return rows;
}

}  // namespace kelvo
