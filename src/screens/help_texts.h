// The words of the help box: every section's title, introduction and rows, as fixed data.
#pragma once

#include <span>
#include <string_view>

#include "keys/key_table.h"

namespace kelvo {

using HelpTextRow = KeyHelp;

struct HelpText {
    std::string_view title;
    std::string_view introduction;  // empty when the section has none
    std::span<const HelpTextRow> rows;
};

// Every section the help can show; which ones a help context shows, and in what order, is
// decided by help_sections.
enum class HelpTopic {
    ChatPage,
    SessionsPage,
    ServersPage,
    ModelsPage,
    SummaryPage,
    ChecksPage,
    SettingsPage,
    TableKeys,  // rows only: appended to the Sessions, Servers and Models sections
    EveryPage,
    Mouse,
    Commands,
    WhereKept,
    WritingMessage,
    FormKeys,
    FormFields,  // title only: the rows are the open form's fields
    ChoosingFiles,
    Menu,
    CodeBlocks,
    ReadingText,
    AskingFirst,
    SearchResults,
    ToolQuestion,
    ToolsPage,
};

const HelpText& help_text(HelpTopic topic);

}  // namespace kelvo
