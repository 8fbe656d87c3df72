// The one modal layer that may lie over a page, and what a confirmation does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kelvo {

// The fourteen help contexts, in their fixed order: the seven pages, then the layers that can
// have the keys.
enum class HelpContext {
    ChatPage,
    SessionsPage,
    ServersPage,
    ModelsPage,
    SummaryPage,
    ChecksPage,
    SettingsPage,
    WritingMessage,
    Form,
    FileBrowser,
    Menu,
    CodeBlocks,
    TextView,
    Confirmation,
};

// The help context of a page.
inline HelpContext page_help(int page) { return static_cast<HelpContext>(page); }

// What answering yes to a confirm dialog does.
struct QuitWhileReplying {};
struct QuitUnsaved {};
struct DeleteChat {
    std::string id;
};
struct DeleteServer {
    std::string id;
};
struct ClearChat {};
struct CloseReplyingChat {
    std::uint64_t tab_id = 0;
};
using ConfirmAction =
    std::variant<QuitWhileReplying, QuitUnsaved, DeleteChat, DeleteServer, ClearChat, CloseReplyingChat>;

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
};

struct Overlay;

struct HelpOverlay {
    HelpContext context = HelpContext::ChatPage;
    int scroll = 0;
    std::unique_ptr<Overlay> under;  // the overlay help was opened over, back when help closes
};

struct Overlay {
    std::variant<std::monostate, HelpOverlay, ConfirmOverlay, TextViewOverlay> layer;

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
