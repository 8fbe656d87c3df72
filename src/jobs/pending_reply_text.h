// The text of one reply on its way from its job to the main thread. A fast server sends many
// thousands of pieces a second; one event each would wake the main thread for every word. So the
// job adds each piece here, and tells the main thread only when it has taken everything told of
// before: one event is on its way at a time, and the main thread takes all the text that is
// waiting at once.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace kelvo {

class PendingReplyText {
public:
    // Job side: adds a piece, cleaned as every piece of reply text is. True when the main thread
    // has to be told (an event sent); false when an event already on its way covers it too.
    bool add(std::string_view piece);
    // The same for a piece of the model's reasoning, which waits beside the text.
    bool add_thinking(std::string_view piece);

    // Main side: everything added so far, in order, into `text` (replacing what it held). After
    // this the next piece added asks for an event again.
    void take(std::string& text);
    // The same, with the reasoning into `thinking`.
    void take(std::string& text, std::string& thinking);

private:
    bool add_to(std::string& into, std::string_view piece);

    std::mutex mutex_;
    std::string text_;
    std::string thinking_;
    bool told_ = false;  // an event is on its way and this text has not been taken yet
};

}  // namespace kelvo
