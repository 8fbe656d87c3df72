#include "app/code/code_actions.h"

#include "app/code/clipboard.h"
#include "app/code/code_menu.h"
#include "app/code/code_runs.h"
#include "app/forms/app_forms.h"
#include "store/code_blocks.h"

namespace kelvo {

// Both functions rebuild the block list from the current chat on each call and do nothing for an
// index out of range. A valid block is either opened in a text-view overlay or copied to the
// clipboard.
void open_code_block(App& app, int block) {
    const std::vector<CodeBlock> blocks = chat_code_blocks(app.current().chat);
    if (block < 0 || block >= static_cast<int>(blocks.size())) return;
    const CodeBlock& code = blocks[static_cast<std::size_t>(block)];
    TextViewOverlay view;
    view.title = code_block_title(static_cast<std::size_t>(block) + 1, code, app.run.caps.unicode);
    std::size_t start = 0;
    // The loop uses <= so that code ending in a line feed, or empty code, yields a final empty
    // line. For example, "a\nb" gives two lines, and "a\n" gives "a" and "".
    while (start <= code.code.size()) {
        std::size_t end = code.code.find('\n', start);
        if (end == std::string::npos) end = code.code.size();
        view.lines.push_back(code.code.substr(start, end - start));
        start = end + 1;
    }
    view.code_block = block;
    app.overlay.layer = std::move(view);
}

void copy_code_block(App& app, int block) {
    const std::vector<CodeBlock> blocks = chat_code_blocks(app.current().chat);
    if (block < 0 || block >= static_cast<int>(blocks.size())) return;
    // The copy's label counts from 1 while the index counts from 0.
    copy_to_clipboard(app, blocks[static_cast<std::size_t>(block)].code, "code " + std::to_string(block + 1));
}

}  // namespace kelvo
