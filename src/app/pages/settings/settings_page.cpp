// The Settings page: the look of the screen and the defaults sent to the model.
#include "app/pages/page_list.h"
#include "app/pages/settings/settings_draw.h"
#include "app/pages/settings/settings_keys.h"

namespace kelvo {

const PageShape& settings_page() {
    static const PageShape shape{
        run_rows<settings_page_keys>,
        settings_page_wheel,
        prepare_settings_page,
        draw_without_cursor<draw_settings_page>,
        no_description,
        key_list_of<settings_page_keys>,
        "The Settings page",
        "Colors, the clock, the start screen and page, the sidebar, the mouse, what happens when a reply arrives out "
        "of sight, and the numbers sent to the model.",
    };
    return shape;
}

}  // namespace kelvo
