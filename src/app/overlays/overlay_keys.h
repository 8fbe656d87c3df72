// The keys of the boxes that lie over a page, written once as the pages' are: each box's key
// handler runs the rows of its table, its dialog draws its hint line from them and its help
// section lists them. The tables are declared beside their handlers (confirm.h, menus.h,
// find/chat_find.h); the drawing and the help read them here.
#pragma once

#include "app/page_keys.h"

namespace kelvo {

// An overlay's action finds its box in app.overlay, as a page's finds its page in app.pages.
using OverlayKeyRow = PageKeyRow;

// The overlays whose hint line and help are read from their tables. A code block's view has
// neither of its own: its hint line is the code-block menu's with another first hint (see the
// drawing), and its help is the code blocks' section.
enum class OverlayKeys { Confirm, TextView, Menu, CodeBlockMenu, FindResults, ToolQuestion };

const KeyList& overlay_key_list(OverlayKeys overlay);

}  // namespace kelvo
