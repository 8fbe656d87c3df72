/*
 * Builds each frame in two passes over the App. prepare_frame may change the app, and draw_app
 * only reads it; make_frame runs them in that order and stores the frame's click targets in
 * app.loop. The overlay variant is visited twice: once to give scrolling layers the window size,
 * and once to draw them. Because every visit names all alternatives, a new overlay kind must be
 * handled in both places. While a splash is showing, nothing is prepared and only the splash is
 * drawn.
 */
#include "screens/app_screen.h"

#include "app/pages/chat/chat_view.h"
#include "app/pages/checks/check_items.h"
#include "app/pages/page_list.h"
#include "screens/dialogs.h"
#include "screens/file_browser.h"
#include "screens/find_results.h"
#include "ui/frame_layout.h"
#include "screens/help_box.h"
#include "screens/page_frame.h"
#include "screens/splash.h"
#include "ui/glyphs.h"
#include "ui/look.h"
#include "overloaded.h"

namespace kelvo {
namespace {

// Returns where the terminal cursor goes while the overlay has the keys (a form's text field).
std::optional<CursorPos> draw_overlay(const App& app, Screen& screen, int look, const GlyphSet& glyphs,
                                      std::vector<ClickTarget>& targets) {
    using Cursor = std::optional<CursorPos>;
    // Only the form and the file browser can return a cursor position. Every other layer gives
    // nullopt, so no terminal cursor shows while they are open.
    return std::visit(
        overloaded{
            [](std::monostate) -> Cursor { return std::nullopt; },
            [&](const HelpOverlay& help) -> Cursor {
                draw_help_box(screen, help, look, glyphs, targets);
                return std::nullopt;
            },
            [&](const ConfirmOverlay& confirm) -> Cursor {
                draw_confirm_dialog(screen, confirm, look, glyphs, targets);
                return std::nullopt;
            },
            [&](const TextViewOverlay& view) -> Cursor {
                draw_text_view(screen, view, look, glyphs, targets);
                return std::nullopt;
            },
            [&](const MenuOverlay& menu) -> Cursor {
                draw_menu(screen, menu, look, glyphs, targets);
                return std::nullopt;
            },
            [&](const FormOverlay& form) -> Cursor { return draw_form_overlay(screen, form, look, glyphs, targets); },
            [&](const FileBrowser& browser) -> Cursor {
                return draw_file_browser(screen, browser, look, glyphs, targets);
            },
            [&](const FindResultsOverlay& results) -> Cursor {
                draw_find_results(screen, results, app.find, look, glyphs, targets);
                return std::nullopt;
            },
        },
        app.overlay.layer);
}

// Layers that scroll learn the window's size before they are drawn; a question needs nothing.
void prepare_overlay(App& app, int width, int height) {
    // Each branch hands the window size to the layer's own prepare step, which clamps its scroll
    // or highlight. Draw later reads those stored values instead of computing them again.
    std::visit(overloaded{
                   [](std::monostate) {},
                   [&](HelpOverlay& help) {
                       // The help box is measured with the same glyph set that draw_app chooses
                       // from the same caps, so both passes agree on the box's layout.
                       prepare_help_box(help, width, height, GlyphSet::choose(app.run.caps.unicode));
                   },
                   [](ConfirmOverlay&) {},
                   [&](TextViewOverlay& view) { prepare_text_view(view, width, height); },
                   [&](MenuOverlay& menu) { prepare_menu(menu, width, height); },
                   [&](FormOverlay& form) { prepare_form_overlay(form, width, height); },
                   [&](FileBrowser& browser) { prepare_file_browser(browser, width, height); },
                   [&](FindResultsOverlay& results) { prepare_find_results(results, app.find, width, height); },
               },
               app.overlay.layer);
}

}  // namespace

void prepare_frame(App& app, int width, int height) {
    // This is the same test draw_app uses to draw only the splash, so no page or overlay state is
    // touched while the splash covers the screen.
    if (app.loop.splash || app.loop.splash_preview) return;
    release_hidden_chat_lines(app);
    // The page is prepared only when the layout has room for it. This matches draw_app, which
    // draws the page only when the mode is not TooSmall.
    const FrameLayout layout = choose_frame_layout(width, height, app.stored.screen.sidebar, app.pages.shown);
    if (layout.mode != FrameMode::TooSmall) page_shape(app.pages.shown).prepare(app, layout);
    // The overlay is prepared even when the page is too small, because draw_app draws an open
    // overlay in either case.
    prepare_overlay(app, width, height);
}

FrameOutput draw_app(const App& app, Screen& screen) {
    FrameOutput frame;
    const int look = effective_look(app);
    const GlyphSet& glyphs = GlyphSet::choose(app.run.caps.unicode);
    if (app.loop.splash || app.loop.splash_preview) {
        draw_splash(app, screen);
        return frame;
    }
    FrameExtras extras;
    // The alert count and whether any alert is a problem come from the check items and are drawn
    // by the page frame.
    const AlertCount alerts = count_alerts(check_items(app));
    extras.alerts = alerts.alerts;
    extras.alert_is_problem = alerts.any_bad;
    const PageShape& page = page_shape(app.pages.shown);
    extras.description = page.description(app);
    const FrameLayout layout = draw_page_frame(app, extras, screen, frame.targets);
    // The page's cursor, such as its input field, is kept unless an overlay is open.
    if (layout.mode != FrameMode::TooSmall) frame.cursor = page.draw(app, screen, layout, frame.targets);
    // An open overlay always replaces the page's cursor, even with nullopt. A menu over the chat
    // therefore hides the input cursor.
    if (app.overlay.open()) frame.cursor = draw_overlay(app, screen, look, glyphs, frame.targets);
    return frame;
}

std::optional<CursorPos> make_frame(App& app, Screen& screen) {
    // Preparing must come first. Drawing reads the scroll, highlight and top positions that this
    // call settles for the screen's current size.
    prepare_frame(app, screen.width(), screen.height());
    FrameOutput frame = draw_app(app, screen);
    // These targets replace the previous frame's, so clicks are matched against what was last
    // drawn.
    app.loop.click_targets = std::move(frame.targets);
    return frame.cursor;
}

}  // namespace kelvo
