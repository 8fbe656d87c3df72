#include "screens/app_screen.h"

#include "app/checks/check_items.h"
#include "app/pages/table_page_draw.h"
#include "screens/checks_page.h"
#include "screens/chat_view.h"
#include "screens/dialogs.h"
#include "screens/file_browser.h"
#include "screens/find_results.h"
#include "screens/frame_layout.h"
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
std::optional<CursorPos> draw_overlay(const App& app, Screen& screen, int look, const GlyphSet& glyphs,
                                      std::vector<ClickTarget>& targets) {
    if (const HelpOverlay* help = app.overlay.as<HelpOverlay>()) {
        draw_help_box(screen, *help, look, glyphs, targets);
    } else if (const ConfirmOverlay* confirm = app.overlay.as<ConfirmOverlay>()) {
        draw_confirm_dialog(screen, *confirm, look, glyphs, targets);
    } else if (const TextViewOverlay* view = app.overlay.as<TextViewOverlay>()) {
        draw_text_view(screen, *view, look, glyphs, targets);
    } else if (const MenuOverlay* menu = app.overlay.as<MenuOverlay>()) {
        draw_menu(screen, *menu, look, glyphs, targets);
    } else if (const FormOverlay* form = app.overlay.as<FormOverlay>()) {
        return draw_form_overlay(screen, *form, look, glyphs, targets);
    } else if (const FileBrowser* browser = app.overlay.as<FileBrowser>()) {
        return draw_file_browser(screen, *browser, look, glyphs, targets);
    } else if (const FindResultsOverlay* results = app.overlay.as<FindResultsOverlay>()) {
        draw_find_results(screen, *results, app.find, look, glyphs, targets);
    }
    return std::nullopt;
}

void prepare_overlay(App& app, int width, int height) {
    if (HelpOverlay* help = app.overlay.as<HelpOverlay>()) {
        prepare_help_box(*help, width, height, GlyphSet::choose(app.caps.unicode));
    } else if (TextViewOverlay* view = app.overlay.as<TextViewOverlay>()) {
        prepare_text_view(*view, width, height);
    } else if (MenuOverlay* menu = app.overlay.as<MenuOverlay>()) {
        prepare_menu(*menu, width, height);
    } else if (FormOverlay* form = app.overlay.as<FormOverlay>()) {
        prepare_form_overlay(*form, width, height);
    } else if (FileBrowser* browser = app.overlay.as<FileBrowser>()) {
        prepare_file_browser(*browser, width, height);
    } else if (FindResultsOverlay* results = app.overlay.as<FindResultsOverlay>()) {
        prepare_find_results(*results, app.find, width, height);
    }
}

bool is_table_page(Page page) { return page == Page::Sessions || page == Page::Servers || page == Page::Models; }

TableArea table_area(const FrameLayout& layout) {
    return TableArea{layout.content_x, layout.content_y, layout.content_width, layout.content_bottom};
}

}  // namespace

void prepare_frame(App& app, int width, int height) {
    if (app.splash || app.splash_preview) return;
    release_hidden_chat_lines(app);
    const FrameLayout layout = choose_frame_layout(width, height, app.screen.sidebar, app.page);
    if (layout.mode != FrameMode::TooSmall) {
        if (app.page == Page::Chat) prepare_chat_view(app, layout);
        if (app.page == Page::Summary) prepare_summary_page(app, layout);
        if (is_table_page(app.page)) prepare_table_page_content(app, table_area(layout));
        if (app.page == Page::Settings) prepare_settings_page(app, layout);
        if (app.page == Page::Checks) prepare_checks_page(app, layout);
    }
    prepare_overlay(app, width, height);
}

FrameOutput draw_app(const App& app, Screen& screen) {
    FrameOutput frame;
    const int look = effective_look(app);
    const GlyphSet& glyphs = GlyphSet::choose(app.caps.unicode);
    if (app.splash || app.splash_preview) {
        draw_splash(app, screen);
        return frame;
    }
    FrameExtras extras;
    const AlertCount alerts = count_alerts(check_items(app));
    extras.alerts = alerts.alerts;
    extras.alert_is_problem = alerts.any_bad;
    if (is_table_page(app.page)) {
        TablePageLine line = table_page_line(app);
        extras.description = PageLine{std::move(line.text), line.role};
    }
    const FrameLayout layout = draw_page_frame(app, extras, screen, frame.targets);
    if (layout.mode != FrameMode::TooSmall) {
        if (app.page == Page::Chat) frame.cursor = draw_chat_view(app, screen, layout, frame.targets);
        if (app.page == Page::Summary) draw_summary_page(app, screen, layout);
        if (is_table_page(app.page)) draw_table_page_content(app, screen, table_area(layout), frame.targets);
        if (app.page == Page::Settings) draw_settings_page(app, screen, layout, frame.targets);
        if (app.page == Page::Checks) draw_checks_page(app, screen, layout, frame.targets);
    }
    if (app.overlay.open()) frame.cursor = draw_overlay(app, screen, look, glyphs, frame.targets);
    return frame;
}

std::optional<CursorPos> make_frame(App& app, Screen& screen) {
    prepare_frame(app, screen.width(), screen.height());
    FrameOutput frame = draw_app(app, screen);
    app.click_targets = std::move(frame.targets);
    return frame.cursor;
}

}  // namespace kelvo
