// The one modal layer that may lie over a page, and what a confirmation does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <variant>
#include <vector>

#include "app/browser/file_browser.h"
#include "ui/page.h"
#include "form/form.h"

namespace kelvo {

// The layers that have a help of their own while they have the keys.
enum class HelpLayer {
    WritingMessage,
    Form,
    FileBrowser,
    Menu,
    CodeBlocks,
    TextView,
    Confirmation,
    SearchResults,
    ToolQuestion,
};

// Where help was asked for: a page, or a layer over it.
using HelpContext = std::variant<Page, HelpLayer>;

// What answering yes to a confirm dialog does.
struct QuitWhileReplying {};
struct QuitUnsaved {};
struct DeleteChat {
    std::string id;
};
struct DeleteServer {
    std::string id;
};
struct DeleteToolServer {
    std::string id;
};
struct ClearChat {};
// Taking back the last message of the chat in this tab, and its reply.
struct TakeBackExchange {
    std::uint64_t tab_id = 0;
};
struct CloseReplyingChat {
    std::uint64_t tab_id = 0;
};
// Writing a file over one that exists: the text waits here for the answer.
struct ReplaceFile {
    std::string path;
    std::string content;
};
// Running one of the chat's code blocks (counted from 0), captured or in a shell.
struct RunCode {
    int block = 0;
    bool in_shell = false;
};
using ConfirmAction = std::variant<QuitWhileReplying, QuitUnsaved, DeleteChat, DeleteServer, DeleteToolServer,
                                   ClearChat, TakeBackExchange, CloseReplyingChat, ReplaceFile, RunCode>;

// What a form edits, read when it is saved.
enum class ServerFormMode { Add, Edit, Clone };
struct ServerFormData {
    ServerFormMode mode = ServerFormMode::Add;
    std::string server_id;  // the server edited (Edit only)
};
struct ToolServerFormData {
    bool adding = true;
    std::string server_id;  // the server edited
};
struct ChatDetailsData {
    std::uint64_t tab_id = 0;
};
struct NewChatData {};
struct CloneChatData {
    std::string chat_id;
};
struct ModelNameData {
    std::string server_id;
};
struct ExportData {
    std::optional<std::uint64_t> tab_id;  // none: every saved chat
};
// Saving a code block: the code is kept with the form, as it was when the form opened.
struct SaveCodeData {
    std::string code;
};
// The sort form and the search and filter prompts of a table page.
struct SortFormData {
    Page page = Page::Sessions;
};
struct SearchPromptData {
    Page page = Page::Sessions;
};
struct FilterPromptData {
    Page page = Page::Sessions;
};
// The text to find in every chat.
struct FindFormData {};
// A request default changed on the Settings page.
struct SettingsFormData {
    int row = 0;
};
using FormData = std::variant<ServerFormData, ToolServerFormData, ChatDetailsData, NewChatData, CloneChatData, ModelNameData, ExportData,
                              SaveCodeData, SortFormData, SearchPromptData, FilterPromptData, SettingsFormData,
                              FindFormData>;

struct FormOverlay {
    Form form;
    FormData data;
};

// What taking a menu entry does.
struct SettingMenu {
    int setting = 0;                  // the Settings row the menu changes
    bool previews_looks = false;      // the Colors menu: moving the highlight previews the look
};
struct CodeBlockMenu {};
struct FileMenu {
    std::string path;
};
using MenuAction = std::variant<SettingMenu, CodeBlockMenu, FileMenu>;

struct MenuEntry {
    std::string label;
    std::string description;  // may be empty
};

struct MenuOverlay {
    std::string title;
    std::vector<MenuEntry> entries;
    int highlight = 0;
    int scroll = 0;  // the first entry shown, kept by the drawing
    MenuAction action;
};

struct ConfirmOverlay {
    std::string title;
    std::string question;
    ConfirmAction action;
};

// A scrollable text, such as the details of a chat or a server.
struct TextViewOverlay {
    std::string title;
    std::vector<std::string> lines;
    int scroll = 0;
    std::optional<int> code_block;  // the block shown (counted from 0) in the code-block view
    // Set when the text is a question about running a tool for the chat in this tab.
    std::optional<std::uint64_t> tool_question_tab;
};

// The results of finding a text in every chat; the results themselves are App::find.
struct FindResultsOverlay {
    int highlight = 0;
    int scroll = 0;     // the first result shown, kept by the drawing
    int page_rows = 1;  // results that fit, kept by the drawing
};

struct Overlay;

struct HelpOverlay {
    HelpContext context = Page::Chat;
    int scroll = 0;
    std::unique_ptr<Overlay> under;  // the overlay help was opened over, back when help closes
};

struct Overlay {
    std::variant<std::monostate, HelpOverlay, ConfirmOverlay, TextViewOverlay, FormOverlay, MenuOverlay, FileBrowser,
                 FindResultsOverlay>
        layer;

    bool open() const { return !std::holds_alternative<std::monostate>(layer); }
    void close() { layer = std::monostate{}; }
    template <class T>
    T* as() {
        return std::get_if<T>(&layer);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&layer);
    }
};

}  // namespace kelvo
