#include "screens/app_screen.h"

#include "app/checks/check_items.h"
#include "app/pages/table_page_draw.h"
#include "screens/checks_page.h"
#include "screens/chat_view.h"
#include "screens/dialogs.h"
#include "screens/file_browser.h"
#include "screens/help_box.h"
#include "screens/page_frame.h"
#include "screens/settings_page.h"
#include "screens/splash.h"
#include "screens/summary_page.h"
#include "ui/glyphs.h"
#include "ui/look.h"

namespace kelvo {
namespace {

// Returns where the terminal cursor goes while the overlay has the keys (a form's text field).
std::optional<CursorPos> draw_overlay(App& app, Screen& screen, int look, const GlyphSet& glyphs) {
    if (HelpOverlay* help = app.overlay.as<HelpOverlay>()) {
        draw_help_box(screen, *help, look, glyphs, app.click_targets);
    } else if (const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>()) {
        draw_confirm_dialog(screen, *confirm, look, glyphs, app.click_targets);
    } else if (TextViewOverlay* view = app.overlay.as<TextViewOverlay>()) {
        draw_text_view(screen, *view, look, glyphs, app.click_targets);
    } else if (MenuOverlay* menu = app.overlay.as<MenuOverlay>()) {
        draw_menu(screen, *menu, look, glyphs, app.click_targets);
    } else if (FormOverlay* form = app.overlay.as<FormOverlay>()) {
        return draw_form_overlay(screen, *form, look, glyphs, app.click_targets);
    } else if (FileBrowser* browser = app.overlay.as<FileBrowser>()) {
        return draw_file_browser(screen, *browser, look, glyphs, app.click_targets);
    }
    return std::nullopt;
}

bool is_table_page(Page page) { return page == Page::Sessions || page == Page::Servers || page == Page::Models; }

}  // namespace

std::optional<CursorPos> draw_app(App& app, Screen& screen) {
    const int look = effective_look(app);
    const GlyphSet& glyphs = GlyphSet::choose(app.caps.unicode);
    app.click_targets.clear();
    if (app.splash || app.splash_preview) {
        draw_splash(app, screen);
        return std::nullopt;
    }
    FrameExtras extras;
    const AlertCount alerts = count_alerts(check_items(app));
    extras.alerts = alerts.alerts;
    extras.alert_is_problem = alerts.any_bad;
    if (is_table_page(app.page)) {
        TablePageLine line = table_page_line(app);
        extras.description = PageLine{std::move(line.text), line.role};
    }
    const FrameLayout layout = draw_page_frame(app, extras, screen);
    std::optional<CursorPos> cursor;
    if (layout.mode != FrameMode::TooSmall && app.page == Page::Chat) cursor = draw_chat_view(app, screen, layout);
    if (layout.mode != FrameMode::TooSmall && app.page == Page::Summary) draw_summary_page(app, screen, layout);
    if (layout.mode != FrameMode::TooSmall && is_table_page(app.page)) {
        draw_table_page_content(app, screen,
                                TableArea{layout.content_x, layout.content_y, layout.content_width, layout.content_bottom},
                                app.click_targets);
    }
    if (layout.mode != FrameMode::TooSmall && app.page == Page::Settings) draw_settings_page(app, screen, layout);
    if (layout.mode != FrameMode::TooSmall && app.page == Page::Checks) draw_checks_page(app, screen, layout);
    if (app.overlay.open()) return draw_overlay(app, screen, look, glyphs);
    return cursor;
}

}  // namespace kelvo
