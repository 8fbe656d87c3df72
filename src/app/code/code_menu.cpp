/*
 * Builds the code-block menu and the view titles from a chat's blocks as plain text. Each menu
 * entry is a padded label plus a line count.
 */
#include "app/code/code_menu.h"

#include <algorithm>

#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

// Measured in display columns with text_width, so wide characters count by their width.
constexpr std::size_t kLanguageColumns = 10;

// Returns a trimmed view into the code. All-blank or empty code gives an empty view, so the label
// ends after the padding space.
std::string_view first_non_blank_line(std::string_view code) {
    std::size_t start = 0;
    while (start <= code.size()) {
        std::size_t end = code.find('\n', start);
        if (end == std::string_view::npos) end = code.size();
        const std::string_view line = trim_white_space(code.substr(start, end - start));
        if (!line.empty()) return line;
        start = end + 1;
    }
    return {};
}

}  // namespace

std::size_t code_line_count(std::string_view code) {
    if (code.empty()) return 0;
    // "a\nb" and "a\n" both give 2, since a trailing line feed is counted too.
    return static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n')) + 1;
}

std::string code_block_label(std::size_t number, const CodeBlock& block) {
    std::string label = std::to_string(number);
    // For example, 3 becomes " 3" and 12 stays "12"; a three-digit number widens its row.
    if (label.size() < 2) label.insert(0, 2 - label.size(), ' ');
    label += "  ";
    const std::string language = block.language.empty() ? "text" : block.language;
    label += language;
    // A longer tag is kept whole: the rest of the row moves over rather than lose it.
    const std::size_t width = text_width(language);
    if (width < kLanguageColumns) label.append(kLanguageColumns - width, ' ');
    label += ' ';
    label += first_non_blank_line(block.code);
    return label;
}

MenuOverlay code_block_menu(const std::vector<CodeBlock>& blocks) {
    MenuOverlay menu;
    menu.title = "Code in this chat";
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        menu.entries.push_back(
            {code_block_label(i + 1, blocks[i]), std::to_string(code_line_count(blocks[i].code)) + " lines"});
    }
    // With no blocks, the highlight is 0 rather than -1.
    menu.highlight = std::max(0, static_cast<int>(blocks.size()) - 1);
    menu.action = CodeBlockMenu{};
    return menu;
}

std::string code_block_title(std::size_t number, const CodeBlock& block, bool unicode) {
    std::string title = "code " + std::to_string(number);
    // The middle dot is used only when the terminal handles Unicode, and a hyphen otherwise.
    if (!block.language.empty()) title += (unicode ? " \u00B7 " : " - ") + block.language;
    return title;
}

}  // namespace kelvo
