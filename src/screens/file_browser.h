// The file browser's box over the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser/file_browser.h"
#include "app/click_target.h"
#include "screens/hint_rows.h"
#include "ui/glyphs.h"
#include "ui/render.h"
#include "ui/screen.h"

namespace kelvo {

// Keeps the browser's page height, highlight and first shown row in step with a screen of this
// size, for the keys and for drawing.
void prepare_file_browser(FileBrowser& browser, int screen_width, int screen_height);

// The hint line of a mode, from the browser's key table.
std::vector<Hint> browser_hints(BrowseMode mode);

// Draws the browser; returns where the terminal cursor goes while the go-to line is open.
std::optional<CursorPos> draw_file_browser(Screen& screen, const FileBrowser& browser, int look,
                                           const GlyphSet& glyphs, std::vector<ClickTarget>& targets);

// The text fitted to `width` columns keeping its end: the ellipsis and the longest tail of whole
// characters that fits beside it.
std::string fit_keeping_end(std::string_view text, std::size_t width, char32_t ellipsis);

}  // namespace kelvo
