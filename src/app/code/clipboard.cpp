/*
 * Queues an OSC 52 sequence with the text in Base64 on the loop's pending output, and reports the
 * copy on the status line.
 */
#include "app/code/clipboard.h"

#include <string>

#include "text/base64.h"

namespace kelvo {

void copy_to_clipboard(App& app, std::string_view text, std::string_view what) {
    app.loop.pending_output += "\x1b]52;c;";
    app.loop.pending_output += base64_encode(text);
    app.loop.pending_output += '\x07';
    set_status(app, "Copied " + std::string(what) + " (needs a terminal that allows clipboard access, OSC 52).",
               StatusKind::Notice);
}

}  // namespace kelvo
