// An application to draw frames for: built as start-up builds it, at a fixed date and time.
#pragma once

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "screens/page_frame.h"
#include "ui/look.h"

namespace kelvo::testing {

inline App frame_app(AppFixture& fixture, Page page = Page::Chat) {
    App app = fixture.build(false);
    app.pages.shown = page;
    app.run.clock.test_date = CivilDate{2026, 10, 21};
    app.run.clock.test_time = TimeOfDay{10, 24};
    return app;
}

struct DrawnFrame {
    Screen screen;
    FrameLayout layout;
    std::vector<ClickTarget> targets;
    std::vector<std::string> rows;  // the plain text of each row

    const std::string& row(int index) const { return rows.at(static_cast<std::size_t>(index)); }
};

inline std::vector<std::string> plain_rows(const Screen& screen) {
    std::vector<std::string> rows;
    const std::string text = to_plain_text(screen);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

inline DrawnFrame draw_frame(const App& app, int width, int height, const FrameExtras& extras = {}) {
    DrawnFrame frame;
    frame.screen = Screen(width, height);
    frame.layout = draw_page_frame(app, extras, frame.screen, frame.targets);
    frame.rows = plain_rows(frame.screen);
    return frame;
}

// The target a click at the position reaches: the last one added that contains it.
inline const ClickTarget* target_at(const std::vector<ClickTarget>& targets, int column, int row) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->contains(column, row)) return &*it;
    }
    return nullptr;
}

inline Style role_style(const App& app, StyleRole role) { return style_for(effective_look(app), role); }

}  // namespace kelvo::testing
