// One tab of the Chat page: a chat, the reply that may be arriving for it, and its message box.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pages/chat/conversation_cache.h"
#include "edit/text_editor.h"
#include "store/chat.h"

namespace kelvo {

class CancelHandle;

inline constexpr std::size_t kMaxOpenChats = 9;
inline constexpr std::size_t kMessageBoxLimit = 200000;
inline constexpr std::size_t kMaxAttachments = 10;
inline constexpr int kFirstViewHeight = 10;

// A reply on its way: what the request job reports into.
struct ArrivingReply {
    std::uint64_t job_number = 0;
    std::shared_ptr<CancelHandle> cancel;
    std::chrono::steady_clock::time_point started;
    std::string text;  // received so far, cleaned
    std::string thinking;  // the model's reasoning received apart from the text so far, cleaned
    std::string server_name;
    std::string server_id;
    std::string model;
    bool regenerate = false;
    std::optional<std::size_t> replaces;  // the message a regenerated reply replaces
    int round = 0;  // rounds of tool calls before it, since the user's message
    std::vector<std::string> missing_pictures;  // names of pictures its request went without
};

inline constexpr int kMaxToolRounds = 10;

// The tools a reply asked to run, handled one after the other: asked about, run, answered.
struct ToolRound {
    enum class Step { Asking, Running };
    int round = 1;           // 1 for the calls of the first reply to the user's message
    std::size_t reply = 0;   // the reply that asked, in the chat's messages
    std::size_t next = 0;    // the call at hand
    Step step = Step::Asking;
    bool asked = false;      // its question is open (or was answered)
    std::uint64_t job_number = 0;  // of the running call
    std::shared_ptr<CancelHandle> cancel;
};

// The message a search led to: shown in view once, its matches marked while it stays open.
struct FoundMessage {
    std::size_t message = 0;  // its place in the chat's messages (the arriving reply after them)
    std::string text;         // what was searched for
    bool scroll_to = true;    // the next frame scrolls it into view
};

// A picture read to go with the next message, with its bytes.
struct AttachedPicture {
    Picture picture;
    std::shared_ptr<const std::string> bytes;
};

// A file attached to the next message: a text, or a picture.
struct Attachment {
    std::string name;
    std::string text;                       // empty for a picture
    std::optional<AttachedPicture> picture = std::nullopt;
};

// How many of the attachments are texts, and how many pictures (each kind has its own limits).
std::size_t attached_texts(const std::vector<Attachment>& attachments);
std::size_t attached_pictures(const std::vector<Attachment>& attachments);

struct OpenChat {
    Chat chat;
    std::optional<ArrivingReply> reply;  // none: idle
    std::optional<ToolRound> tool_round;  // tools asked for by the last reply, being run
    TextEditor message_box{EditorLines::Multi, kMessageBoxLimit};
    std::vector<Attachment> attachments;
    std::optional<std::string> last_error;
    std::uint64_t tab_id = 0;
    int scroll = 0;  // lines up from the newest line; 0 shows the newest text
    int drawn_lines = 0;
    int view_height = kFirstViewHeight;
    ConversationCache view_cache;
    std::optional<FoundMessage> found;
    bool dirty = false;
    bool unread = false;
    bool show_thoughts = false;  // z: replies' thoughts unfolded in this chat (not saved)

    bool replying() const { return reply.has_value() || tool_round.has_value(); }
    // No user or assistant message, no reply arriving, nothing attached, an empty box.
    bool still_empty() const;
};

}  // namespace kelvo
