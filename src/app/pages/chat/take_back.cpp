#include "app/pages/chat/take_back.h"

#include <memory>
#include <optional>
#include <string>

#include "app/pages/chat/chat_page.h"
#include "app/saving.h"
#include "store/message_content.h"

namespace kelvo {
namespace {

constexpr const char* kReplyStillArriving = "A reply is still arriving in this chat. Ctrl-C stops it.";

}  // namespace

std::optional<std::size_t> last_exchange_start(const Chat& chat) {
    for (std::size_t i = chat.messages.size(); i-- > 0;) {
        if (chat.messages[i].role == Role::User) return i;
    }
    return std::nullopt;
}

void ask_take_back(App& app) {
    const OpenChat& open = app.current();
    // The arriving reply belongs to the exchange; it would land after the message is gone.
    if (open.replying()) {
        set_status(app, kReplyStillArriving, StatusKind::Notice);
        return;
    }
    if (!last_exchange_start(open.chat)) {
        set_status(app, "There is nothing to take back yet.", StatusKind::Notice);
        return;
    }
    app.overlay.layer = ConfirmOverlay{
        "Take back",
        "Take back your last message and its reply? The message goes back into the box to edit and send again.",
        TakeBackExchange{open.tab_id}};
}

void take_back_exchange(App& app, std::uint64_t tab_id) {
    std::size_t index = 0;
    while (index < app.open.list.size() && app.open.list[index].tab_id != tab_id) ++index;
    if (index >= app.open.list.size()) return;
    OpenChat& open = app.open.list[index];
    // Checked again: the question may have waited while things changed.
    if (open.replying()) {
        set_status(app, kReplyStillArriving, StatusKind::Notice);
        return;
    }
    const std::optional<std::size_t> start = last_exchange_start(open.chat);
    if (!start) {
        set_status(app, "There is nothing to take back yet.", StatusKind::Notice);
        return;
    }

    std::string text = std::move(open.chat.messages[*start].content);
    // Its pictures go back to the attachments, to be sent again with it.
    for (const Picture& picture : open.chat.messages[*start].pictures) {
        if (attached_pictures(open.attachments) >= kMaxPictures) break;
        std::optional<std::string> bytes = app.stored.chats.picture_bytes(open.chat.id, picture);
        if (!bytes) continue;
        open.attachments.push_back(Attachment{
            .name = picture.name,
            .text = {},
            .picture = AttachedPicture{picture, std::make_shared<const std::string>(std::move(*bytes))},
        });
    }
    open.chat.messages.erase(open.chat.messages.begin() + static_cast<std::ptrdiff_t>(*start),
                             open.chat.messages.end());
    // A title made from the message that is gone would name a chat that no longer says it; the
    // message sent again names the chat afresh.
    if (conversation_length(open.chat) == 0 && open.chat.title == title_from_message(text)) {
        open.chat.title = kNewChatTitle;
    }
    open.last_error.reset();
    open.view_cache.invalidate();
    open.scroll = 0;
    open.dirty = true;
    // A chat with a file is written even when it is now empty, so the exchange does not come back.
    save_chat(app, index);

    // A draft in the box is kept, after the message, so nothing typed is lost.
    const bool had_draft = !open.message_box.empty();
    if (had_draft) text += "\n\n" + open.message_box.text();
    open.message_box.set_text(text);
    if (index == app.open.index && app.pages.shown == Page::Chat) app.pages.chat.editing = true;
    set_status(app,
               had_draft ? "Took back your last message; it is in the box, before the text you had there."
                         : "Took back your last message; it is in the box to edit and send again.",
               StatusKind::Notice);
}

}  // namespace kelvo
