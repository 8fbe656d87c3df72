/*
 * Builds the fixed help texts once and hands them out by topic. make_texts fills a 23-entry array
 * in the order of HelpTopic: the page sections come from each page's shape, the key sections from
 * the help lines of the key tables, and the mouse, command and storage sections from the constant
 * rows in this file. help_text builds that array on its first call and indexes it by the topic's
 * enum value, so the order of entries in make_texts must match the enumerators one for one. The
 * entries refer to the row arrays here through spans rather than holding copies of them.
 */
#include "screens/help_texts.h"

#include <array>

#include "app/browser/file_browser.h"
#include "app/overlays/overlay_keys.h"
#include "app/page_keys.h"
#include "app/pages/page_list.h"
#include "form/form.h"
#include "table/table_keys.h"

namespace kelvo {
namespace {

using HelpRow = HelpTextRow;

// Rows of the mouse section, in display order; the entry for HelpTopic::Mouse refers to this array
// through its span.
constexpr HelpRow kMouse[] = {
    {"Click a page", "Go to it, in the sidebar or the top bar."},
    {"Click a row", "Highlight it; click the highlighted row again to open it, as Enter does."},
    {"Click a heading", "Sort by that column; click again to turn the order round."},
    {"Click a tab", "Open that chat or that view."},
    {"Click the message box", "Start writing."},
    {"Click a hint", "Press the key it names."},
    {"Click in a form", "Go to that field; click a button to save or cancel, a list entry to take it."},
    {"Wheel", "Scroll three rows; in a menu or list it moves the highlight."},
};

// Rows of the commands section in the order they are listed; a row naming several commands, such
// as "/regen  /stop  /copy", carries one description for all of them.
constexpr HelpRow kCommandRows[] = {
    {"/help", "This help."},
    {"/new", "A new chat."},
    {"/server [name or number]", "Choose the server for this chat (the number counts from the first server added)."},
    {"/model [name]", "Choose the model for this chat."},
    {"/system [text]", "Instructions for this chat; /system - removes them."},
    {"/rename [title]", "Rename the chat."},
    {"/attach [file]", "Attach a text file (no name opens the browser)."},
    {"/import [file]", "Import a saved chat or load a text or Markdown file."},
    {"/export [md|txt|html|json] [file]", "Export this chat."},
    {"/exportall", "Export every saved chat."},
    {"/regen  /stop  /copy", "Ask again, stop a reply, copy the last reply."},
    {"/undo", "Take back your last message and its reply; the message goes back into the box to edit."},
    {"/code", "The code blocks of this chat."},
    {"/run [n]", "Run code block n and show what it prints."},
    {"/shell  /! [command]", "Open a shell, or run a command in one. $KELVO_CODE names the newest code block saved for it."},
    {"/look [name]", "Change the colors to a look by name (see Settings for the list; { and } step through them)."},
    {"/set [name value]", "Change temperature, top_p, max_tokens, memory, timeout or stream (on or off)."},
    {"/find text", "Find the text in the messages of every chat, newest chats first."},
    {"/clear  /delete  /close", "Empty, delete or close the chat."},
    {"/chats  /servers  /models  /settings", "Go to that page."},
    {"/tools [on|off]", "The Tools page; on or off sends this chat with or without the tool servers' tools."},
    {"/quit", "Quit."},
    {"//text", "Send text that starts with a slash."},
};

// The key column holds a file or folder name rather than a key.
constexpr HelpRow kWhereKept[] = {
    {"kelvo.json",
     "Servers and settings, readable only by you (mode 0600). A copy of the file as it was at the start is kept as "
     "kelvo.json.bak."},
    {"sessions/", "One file per chat. Kelvo never overwrites a chat file it could not read."},
    {"settings", "The look of the screen, in the config folder."},
};

// A page's section: its title and introduction as its shape gives them, and its keys.
HelpText page_text(Page page) {
    // Title, introduction and rows all come from the page's shape, so a page's help changes with
    // its shape and its key table, not here.
    const PageShape& shape = page_shape(page);
    return {shape.help_title, shape.help_introduction, shape.keys().help};
}

// In the order of HelpTopic. The sections of keys list the help lines of their key tables.
std::array<HelpText, 23> make_texts() {
    // Entries are positional. Index 7 is TableKeys, with an empty title because only its rows are
    // used, appended to other sections; index 14 is FormFields, with a title but no rows because
    // the open form supplies them; the Tools page comes last, after ToolQuestion, because
    // ToolsPage is the last enumerator.
    return {{
    page_text(Page::Chat),
    page_text(Page::Sessions),
    page_text(Page::Servers),
    page_text(Page::Models),
    page_text(Page::Summary),
    page_text(Page::Checks),
    page_text(Page::Settings),
    {"", "", every_table_key_list().help},
    {"On every page", "", every_page_key_list().help},
    {"The mouse", "Left clicks only, and only while Mouse is On in Settings. A click outside an open dialog does nothing.",
     kMouse},
    {"Commands in a message", "Type these at the start of a message, then press Enter.", kCommandRows},
    {"Where things are kept", "Exports and the files you attach are only read or written where you say.", kWhereKept},
    {"Writing a message", "A pasted block arrives whole, with its line breaks. A message starting with / is a command.",
     writing_key_list().help},
    {"Keys in a form",
     "A field that already has a value is selected: typing replaces it; the arrow keys edit it in place.",
     form_key_list().help},
    {"The fields", "", {}},
    {"Choosing files", "Only text files are read, up to a size limit; the browser never opens anything else.",
     browser_key_list().help},
    {"Choosing from a menu", "", overlay_key_list(OverlayKeys::Menu).help},
    {"Code blocks",
     "Kelvo runs a block only when you press r and agree. It runs with your own rights, with a time limit and a "
     "limit on output.",
     overlay_key_list(OverlayKeys::CodeBlockMenu).help},
    {"Reading text", "", overlay_key_list(OverlayKeys::TextView).help},
    {"Asking first", "", overlay_key_list(OverlayKeys::Confirm).help},
    {"Search results",
     "Every message of every chat that holds the text, in any case, newest chats first. Results show as they are "
     "found; the open chats are searched as they are on screen, replies still arriving included.",
     overlay_key_list(OverlayKeys::FindResults).help},
    {"Running a tool",
     "The model asked to run a tool on one of your tool servers. Nothing runs until you answer. A tool the server's "
     "allow list names runs without this question; a allows it from now on.",
     overlay_key_list(OverlayKeys::ToolQuestion).help},
    page_text(Page::Tools),
    }};
}

}  // namespace

// Returns a reference into an array that lives for the rest of the program, so callers can keep
// it.
const HelpText& help_text(HelpTopic topic) {
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe; later calls reuse it.
    static const std::array<HelpText, 23> texts = make_texts();
    // This compares against ToolsPage only, so it catches a size mismatch only while ToolsPage
    // stays the last enumerator.
    static_assert(texts.size() == static_cast<std::size_t>(HelpTopic::ToolsPage) + 1);
    // at() throws std::out_of_range for a value outside 0 to 22 rather than reading past the end.
    return texts.at(static_cast<std::size_t>(topic));
}

}  // namespace kelvo
