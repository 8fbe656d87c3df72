#include "app/overlays/overlay_keys.h"

#include "app/overlays/confirm.h"
#include "app/find/chat_find.h"
#include "app/overlays/menus.h"

namespace kelvo {

const KeyList& overlay_key_list(OverlayKeys overlay) {
    static const KeyList lists[] = {
        key_list(confirm_keys()),         key_list(text_view_keys()),    key_list(menu_keys()),
        key_list(code_block_menu_keys()), key_list(find_results_keys()),
    };
    return lists[static_cast<int>(overlay)];
}

}  // namespace kelvo
