/*
 * Maps each Page to its shape through a table kept in the order of the Page enum.
 */
#include "app/pages/page_list.h"

#include <array>

namespace kelvo {

const PageShape& page_shape(Page page) {
    // In the order of Page.
    static const std::array<const PageShape*, kPageCount> pages = {
        &chat_page(), &sessions_page(), &servers_page(), &models_page(), &summary_page(), &checks_page(),
        &tools_page(), &settings_page(),
    };
    // at() throws std::out_of_range for any value past kPageCount.
    return *pages.at(static_cast<std::size_t>(page));
}

}  // namespace kelvo
