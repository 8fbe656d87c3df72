// The Checks page: things worth knowing, each with the page where it can be dealt with.
#include "app/pages/checks/checks_draw.h"
#include "app/pages/checks/checks_keys.h"
#include "app/pages/page_list.h"

namespace kelvo {

const PageShape& checks_page() {
    static const PageShape shape{
        run_rows<checks_page_keys>,
        checks_wheel,
        prepare_checks_page,
        draw_without_cursor<draw_checks_page>,
        no_description,
        key_list_of<checks_page_keys>,
        "The Checks page",
        "Things worth knowing: files other people can read, servers that do not answer, chats that could not be read "
        "or saved. The number in the corner of the screen counts the ones that need attention.",
    };
    return shape;
}

}  // namespace kelvo
