#include "screens/hint_rows.h"

#include <algorithm>

#include "app/page_keys.h"
#include "app/pages/page_list.h"
#include "screens/frame_parts.h"
#include "store/thoughts.h"
#include "text/width.h"

namespace kelvo {
namespace {

constexpr int kHintGap = 2;
// Column 1 on the left, the gap between the two groups, and one column on the right.
constexpr int kHintMargins = 4;
constexpr std::size_t kPageHintsKept = 5;

bool writing(const App& app) { return app.pages.shown == Page::Chat && app.pages.chat.editing; }

bool chat_has_thoughts(const OpenChat& open) {
    if (open.reply && (!open.reply->thinking.empty() || split_thoughts(open.reply->text).has_block)) return true;
    for (const Message& message : open.chat.messages) {
        if (has_thoughts(message) || message.role == Role::Tool) return true;
    }
    return false;
}

}  // namespace

std::vector<Hint> hints_of(const std::vector<KeyHint>& listed) {
    std::vector<Hint> hints;
    hints.reserve(listed.size());
    for (const KeyHint& hint : listed) hints.push_back({std::string(hint.key), std::string(hint.label), hint.press});
    return hints;
}

int Hint::width() const { return static_cast<int>(text_width(key) + 1 + text_width(label)); }

// Where a hint names two keys ("j/k", "PgUp/PgDn"), a click presses the one that moves forward,
// which does something from the first row on.
std::vector<Hint> page_hints(const App& app) {
    if (writing(app)) return hints_of(writing_key_list().hints);
    std::vector<Hint> hints = hints_of(page_shape(app.pages.shown).keys().hints);
    if (app.pages.shown != Page::Chat) return hints;
    // The thoughts key says what it will do; where there are thoughts to unfold, it comes early.
    const auto thoughts = std::find_if(hints.begin(), hints.end(), [](const Hint& hint) { return hint.key == "z"; });
    if (thoughts == hints.end()) return hints;
    Hint hint = *thoughts;
    hints.erase(thoughts);
    if (app.current().show_thoughts) hint.label = "fold";
    hints.insert(chat_has_thoughts(app.current()) ? hints.begin() + 1 : hints.end(), std::move(hint));
    return hints;
}

std::vector<Hint> global_hints(const App& app) {
    return hints_of(writing(app) ? writing_key_list().global_hints : every_page_key_list().global_hints);
}

int hints_width(const std::vector<Hint>& hints) {
    int total = 0;
    for (const Hint& hint : hints) total += hint.width();
    if (!hints.empty()) total += kHintGap * static_cast<int>(hints.size() - 1);
    return total;
}

HintPlan plan_hints(const std::vector<Hint>& page, const std::vector<Hint>& global, int width) {
    const std::vector<Hint> first_page(page.begin(), page.begin() + static_cast<std::ptrdiff_t>(
                                                                          std::min(page.size(), kPageHintsKept)));
    const int page_room = hints_width(first_page);
    auto last = [&](std::size_t count) {
        const std::size_t kept = std::min(count, global.size());
        return std::vector<Hint>(global.end() - static_cast<std::ptrdiff_t>(kept), global.end());
    };

    HintPlan plan;
    plan.global = global;
    if (page_room + hints_width(plan.global) + kHintMargins > width) {
        plan.global = last(3);
        if (page_room + hints_width(plan.global) + kHintMargins > width) plan.global = last(2);
    }

    // Page hints end two columns before the global ones start.
    const int limit = width - 1 - hints_width(plan.global) - kHintGap;
    int column = 1;
    for (const Hint& hint : page) {
        if (column + hint.width() > limit) break;
        plan.page.push_back(hint);
        column += hint.width() + kHintGap;
    }
    return plan;
}

namespace {

// Draws one hint and registers its click; returns the column after it.
int draw_hint(const FramePainter& painter, int column, int row, const Hint& hint) {
    int c = painter.put(column, row, hint.key, StyleRole::Key);
    c = painter.put(c, row, " ", StyleRole::Dim);
    c = painter.put(c, row, hint.label, StyleRole::Dim);
    painter.target(column, row, hint.width(), ClickReplayKey{hint.press});
    return c;
}

}  // namespace

void draw_hint_row(const FramePainter& painter) {
    const int row = painter.height() - 1;
    const HintPlan plan = plan_hints(page_hints(painter.app), global_hints(painter.app), painter.width());
    int column = 1;
    for (const Hint& hint : plan.page) column = draw_hint(painter, column, row, hint) + kHintGap;
    column = painter.width() - 1 - hints_width(plan.global);
    for (const Hint& hint : plan.global) column = draw_hint(painter, column, row, hint) + kHintGap;
}

}  // namespace kelvo
