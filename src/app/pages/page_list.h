// What the program needs of a page, in one shape. The key handler, the wheel, the frame and the
// hint row all reach a page through its shape; adding a page is its folder, its entry in the Page
// list (ui/page.h) and one line in page_list.cpp.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/page_keys.h"
#include "app/click_target.h"
#include "keys/key_event.h"
#include "keys/key_table.h"
#include "ui/frame_extras.h"
#include "ui/frame_layout.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

struct PageShape {
    // A key after the keys of every page had their turn (never a paste or the mouse).
    void (*key)(App& app, const KeyEvent& key);
    // The wheel over the page: three rows or lines a notch; negative is up.
    void (*wheel)(App& app, int steps);
    // Before each frame: what the drawing needs kept (scroll limits, the rows that fit).
    void (*prepare)(App& app, const FrameLayout& layout);
    // Draws the page's content; returns where the terminal cursor goes, if anywhere.
    std::optional<CursorPos> (*draw)(const App& app, Screen& screen, const FrameLayout& layout,
                                     std::vector<ClickTarget>& targets);
    // The line above the content that says what is shown (the table pages); none elsewhere.
    std::optional<PageLine> (*description)(const App& app);
    // The page's key table as the hint row and the help read it.
    const KeyList& (*keys)();
    // The page's section of the help: its title and what to know before the keys.
    std::string_view help_title;
    std::string_view help_introduction;
};

const PageShape& page_shape(Page page);

// Pieces most pages' shapes are made of.
template <auto Rows>
void run_rows(App& app, const KeyEvent& key) {
    run_key(Rows(), app, key);
}
// For pages that draw no cursor.
template <auto Draw>
std::optional<CursorPos> draw_without_cursor(const App& app, Screen& screen, const FrameLayout& layout,
                                             std::vector<ClickTarget>& targets) {
    Draw(app, screen, layout, targets);
    return std::nullopt;
}
inline std::optional<PageLine> no_description(const App&) { return std::nullopt; }

// Each page's shape, beside its own code.
const PageShape& chat_page();
const PageShape& sessions_page();
const PageShape& servers_page();
const PageShape& models_page();
const PageShape& summary_page();
const PageShape& checks_page();
const PageShape& tools_page();
const PageShape& settings_page();

}  // namespace kelvo
