// The Settings page: the look of the screen and the defaults sent to the model.
#include "app/page_keys.h"
#include "app/pages/page_list.h"
#include "app/pages/settings/settings_draw.h"
#include "app/pages/settings/settings_keys.h"

namespace kelvo {

const PageShape& settings_page() {
    static const PageShape shape{
        [](App& app, const KeyEvent& key) { run_key(settings_page_keys(), app, key); },
        settings_page_wheel,
        prepare_settings_page,
        [](const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets) {
            draw_settings_page(app, screen, layout, targets);
            return std::optional<CursorPos>();
        },
        [](const App&) { return std::optional<PageLine>(); },
        []() -> const KeyList& {
            static const KeyList list = key_list(settings_page_keys());
            return list;
        },
    };
    return shape;
}

}  // namespace kelvo
