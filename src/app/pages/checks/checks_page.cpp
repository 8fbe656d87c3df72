// The Checks page: things worth knowing, each with the page where it can be dealt with.
#include "app/page_keys.h"
#include "app/pages/checks/checks_draw.h"
#include "app/pages/checks/checks_keys.h"
#include "app/pages/page_list.h"

namespace kelvo {

const PageShape& checks_page() {
    static const PageShape shape{
        [](App& app, const KeyEvent& key) { run_key(checks_page_keys(), app, key); },
        checks_wheel,
        prepare_checks_page,
        [](const App& app, Screen& screen, const FrameLayout& layout, std::vector<ClickTarget>& targets) {
            draw_checks_page(app, screen, layout, targets);
            return std::optional<CursorPos>();
        },
        [](const App&) { return std::optional<PageLine>(); },
        []() -> const KeyList& {
            static const KeyList list = key_list(checks_page_keys());
            return list;
        },
    };
    return shape;
}

}  // namespace kelvo
