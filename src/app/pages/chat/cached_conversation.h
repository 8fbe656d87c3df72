// Keeping the conversation's formatted lines up to date from frame to frame: the lines of each
// message are kept while it stays the same, and of an arriving reply only the part still open (its
// last unfinished line or code block) is formatted again. The result is always what
// format_conversation gives for the same chat and reply.
#pragma once

#include <vector>

#include "app/pages/chat/conversation_cache.h"
#include "app/pages/chat/open_chat.h"
#include "app/pages/chat/markdown_lines.h"
#include "store/chat.h"
#include "store/data_file.h"

namespace kelvo {

// Brings the cache up to date and returns its lines. Messages are looked at one by one only when
// their number, the hidden one or the key (width, glyphs, server names) changed, or after
// invalidate(); otherwise the messages' lines are taken as they are.
const std::vector<FormattedLine>& update_conversation_cache(ConversationCache& cache, const Chat& chat,
                                                            const ArrivingReply* reply,
                                                            const std::vector<Server>& servers,
                                                            const FormatOptions& options);

}  // namespace kelvo
