#include "screens/hint_rows.h"

#include <algorithm>

#include "screens/frame_parts.h"
#include "store/thoughts.h"
#include "text/width.h"

namespace kelvo {
namespace {

constexpr int kHintGap = 2;
// Column 1 on the left, the gap between the two groups, and one column on the right.
constexpr int kHintMargins = 4;
constexpr std::size_t kPageHintsKept = 5;

KeyEvent ch(char32_t c) { return KeyEvent::character(c); }
KeyEvent enter() { return KeyEvent::named(KeyKind::Enter); }

bool writing(const App& app) { return app.page == Page::Chat && app.editing; }

bool chat_has_thoughts(const OpenChat& open) {
    if (open.reply && (!open.reply->thinking.empty() || split_thoughts(open.reply->text).has_block)) return true;
    for (const Message& message : open.chat.messages) {
        if (has_thoughts(message)) return true;
    }
    return false;
}

}  // namespace

int Hint::width() const { return static_cast<int>(text_width(key) + 1 + text_width(label)); }

// Where a hint names two keys ("j/k", "PgUp/PgDn"), a click presses the one that moves forward,
// which does something from the first row on.
std::vector<Hint> page_hints(const App& app) {
    switch (app.page) {
        case Page::Chat:
            if (app.editing) {
                return {{"Enter", "send", enter()},
                        {"Ctrl-J", "new line", KeyEvent::named(KeyKind::NewLine)},
                        {"Ctrl-F", "attach", KeyEvent::ctrl('f')},
                        {"Esc", "leave", KeyEvent::named(KeyKind::Esc)}};
            }
            {
                std::vector<Hint> hints = {{"Enter", "write", enter()}, {"n", "new", ch('n')},
                                           {"e", "details", ch('e')},   {"x", "export", ch('x')},
                                           {"c", "code", ch('c')},      {"u", "undo", ch('u')},
                                           {"a", "attach", ch('a')},    {"d", "close", ch('d')},
                                           {"v", "next chat", ch('v')}};
                // Where there are thoughts to unfold, the key to them comes early; elsewhere last.
                const Hint thoughts{"z", app.current().show_thoughts ? "fold" : "thoughts", ch('z')};
                if (chat_has_thoughts(app.current())) {
                    hints.insert(hints.begin() + 1, thoughts);
                } else {
                    hints.push_back(thoughts);
                }
                return hints;
            }
        case Page::Sessions:
            return {{"Enter", "open", enter()}, {"a", "add", ch('a')},     {"e", "edit", ch('e')},
                    {"c", "clone", ch('c')},    {"d", "del", ch('d')},     {"Space", "view", ch(' ')},
                    {"x", "export", ch('x')},   {"i", "import", ch('i')},  {"/", "find", ch('/')},
                    {"F", "search chats", ch('F')}, {"f", "filter", ch('f')}, {"o", "sort", ch('o')}};
        case Page::Servers:
            return {{"Enter", "edit", enter()}, {"a", "add", ch('a')},       {"c", "clone", ch('c')},
                    {"d", "del", ch('d')},      {"u", "use", ch('u')},       {"t", "test", ch('t')},
                    {"n", "new chat", ch('n')}, {"R", "refresh", ch('R')},   {"o", "sort", ch('o')}};
        case Page::Models:
            return {{"Enter", "use", enter()},   {"D", "default", ch('D')}, {"a", "type name", ch('a')},
                    {"R", "refresh", ch('R')},   {"Space", "view", ch(' ')}, {"v", "servers", ch('v')},
                    {"/", "find", ch('/')},      {"o", "sort", ch('o')}};
        case Page::Summary:
            return {{"j/k", "scroll", ch('j')},
                    {"PgUp/PgDn", "page", KeyEvent::named(KeyKind::PageDown)},
                    {"R", "count again", ch('R')}};
        case Page::Checks:
            return {{"Enter", "go there", enter()}, {"j/k", "move", ch('j')}, {"R", "check again", ch('R')}};
        case Page::Settings:
            return {{"Enter", "change", enter()}, {"j/k", "move", ch('j')}};
    }
    return {};
}


std::vector<Hint> global_hints(const App& app) {
    if (writing(app)) return {{"F1", "help", KeyEvent::function(1)}, {"Ctrl-C", "stop", KeyEvent::ctrl('c')}};
    return {{"{}", "look", ch('}')}, {"b", "sidebar", ch('b')}, {"?", "help", ch('?')}, {"q", "quit", ch('q')}};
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
