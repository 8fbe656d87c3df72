/*
 * Handles /tools. With no argument it opens the Tools page. "on" or "off", in any case and with
 * white space around it, sets the current chat's tools flag, marks the chat dirty, saves it and
 * reports the new state. When tools are switched on and no tool server exists yet, the status
 * points to the Tools page. Any other word only sets a problem status and changes nothing.
 */
#include "app/pages/chat/commands/tools_command.h"

#include "app/navigation.h"
#include "app/saving.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace kelvo {

void tools_command(App& app, std::string_view argument) {
    const std::string word = ascii_lower(trim_white_space(argument));
    if (word.empty()) {
        go_to_page(app, Page::Tools);
        return;
    }
    if (word != "on" && word != "off") {
        set_status(app, "Use /tools, /tools on or /tools off.", StatusKind::Problem);
        return;
    }
    OpenChat& open = app.current();
    open.chat.tools = word == "on";
    open.dirty = true;
    save_chat(app, app.open.index);
    // The status is chosen from the flag after it is set, so "off" is reported the same way
    // whether or not tool servers exist.
    if (!open.chat.tools) {
        set_status(app, "This chat is sent without tools.", StatusKind::Notice);
    } else if (app.stored.data.tool_servers.empty()) {
        set_status(app, "Tools are on for this chat; add a tool server on the Tools page (7).", StatusKind::Notice);
    } else {
        set_status(app, "Tools are on for this chat.", StatusKind::Notice);
    }
}

}  // namespace kelvo
