/*
 * Maps each OverlayKeys value to the KeyList built from that overlay's key table, so the hint line
 * and the help read the same rows the handlers run.
 */
#include "app/overlays/overlay_keys.h"

#include "app/overlays/confirm.h"
#include "app/find/chat_find.h"
#include "app/overlays/menus.h"
#include "app/tools/tool_question_keys.h"

namespace kelvo {

const KeyList& overlay_key_list(OverlayKeys overlay) {
    switch (overlay) {
        case OverlayKeys::Confirm: return key_list_of<confirm_keys>();
        case OverlayKeys::TextView: return key_list_of<text_view_keys>();
        case OverlayKeys::Menu: return key_list_of<menu_keys>();
        case OverlayKeys::CodeBlockMenu: return key_list_of<code_block_menu_keys>();
        case OverlayKeys::FindResults: return key_list_of<find_results_keys>();
        case OverlayKeys::ToolQuestion: return key_list_of<tool_question_keys>();
    }
    // Reached only by a value outside the six enumerators; it falls back to the confirm list.
    return key_list_of<confirm_keys>();
}

}  // namespace kelvo
