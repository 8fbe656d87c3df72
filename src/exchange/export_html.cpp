// The HTML layout: one self-contained page with its own small style sheet, light and dark,
// and every piece of chat text escaped so nothing in a message can run in the browser.
#include <string>

#include "exchange/export_text.h"
#include "exchange/exported_pictures.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// page_head fills the %TITLE% (used twice), %DATE%, %TOOLS% and %PICTURES% markers; the CSS
// variables are defined twice, and the second set replaces the first under the dark colour-scheme
// query.
constexpr std::string_view kPageHead =
    "<!doctype html>\n"
    "<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>%TITLE%</title>\n"
    "<style>\n"
    ":root{--bg:#e3e2d6;--fg:#232c30;--muted:#556265;--you:#e8e4d4;--bot:#d9ddd0;--code:#cfd3c6}\n"
    "@media (prefers-color-scheme:dark){:root{--bg:#232c30;--fg:#e8e4d4;--muted:#93b7a2;--you:#2f3a3f;"
    "--bot:#2a343a;--code:#1b2326}}\n"
    "body{font:16px/1.55 system-ui,-apple-system,\"Segoe UI\",sans-serif;background:var(--bg);color:var(--fg);"
    "max-width:820px;margin:2rem auto;padding:0 1rem}\n"
    "h1{font-size:1.4rem;margin-bottom:.2rem}\n"
    ".sub{color:var(--muted);font-size:.85rem;margin-bottom:1.5rem}\n"
    ".msg{padding:.8rem 1rem;border-radius:8px;margin:0 0 .9rem}\n"
    ".msg.user{background:var(--you)}.msg.assistant{background:var(--bot)}\n"
    ".msg header{font-size:.85rem;color:var(--muted);margin-bottom:.3rem}\n"
    ".msg header b{color:var(--fg)}\n"
    ".text{white-space:pre-wrap;overflow-wrap:anywhere}\n"
    "pre{background:var(--code);padding:.7rem .9rem;border-radius:6px;overflow-x:auto;font-size:.88rem}\n"
    "%TOOLS%%PICTURES%</style></head><body>\n"
    "<h1>%TITLE%</h1><div class=\"sub\">Exported %DATE%</div>\n";

// The look of tool call lines, in the style sheet of pages that have some.
constexpr std::string_view kToolCallStyle =
    ".tool{color:var(--muted);font-size:.9rem;white-space:pre-wrap;overflow-wrap:anywhere;margin:.3rem 0}\n";

// The look of pictures, in the style sheet of pages that have some.
constexpr std::string_view kPictureStyle =
    ".picture{color:var(--muted);font-size:.9rem;margin:.4rem 0}\n"
    ".picture img{display:block;max-width:100%;height:auto;border-radius:6px}\n";

constexpr std::string_view kFence = "```";

// Copies the template one byte at a time, replacing each marker it meets; the steps 7, 6, 7 and 10
// are the lengths of the four markers. A '%' that starts no marker is copied unchanged. Title and
// date are escaped, and each style piece goes in only when the page needs it.
std::string page_head(std::string_view title, std::string_view date, bool tool_calls, bool pictures) {
    const std::string escaped_title = html_escape(title);
    const std::string escaped_date = html_escape(date);
    std::string head;
    for (std::size_t pos = 0; pos < kPageHead.size();) {
        if (kPageHead.substr(pos).starts_with("%TITLE%")) {
            head += escaped_title;
            pos += 7;
        } else if (kPageHead.substr(pos).starts_with("%DATE%")) {
            head += escaped_date;
            pos += 6;
        } else if (kPageHead.substr(pos).starts_with("%TOOLS%")) {
            if (tool_calls) head += kToolCallStyle;
            pos += 7;
        } else if (kPageHead.substr(pos).starts_with("%PICTURES%")) {
            if (pictures) head += kPictureStyle;
            pos += 10;
        } else {
            head += kPageHead[pos++];
        }
    }
    return head;
}

// Decodes one code point per pass; decode_utf8 moves pos forward.
bool has_white_space(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (is_white_space(decode_utf8(text, pos))) return true;
    }
    return false;
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    // One decode per code point, so count ends at the number of characters.
    for (std::size_t pos = 0; pos < text.size(); ++count) decode_utf8(text, pos);
    return count;
}

// A fence's first line names the language (or is empty); it is not part of the code.
std::string_view without_language_line(std::string_view code) {
    const std::size_t line_end = code.find('\n');
    if (line_end == std::string_view::npos) return code;
    const std::string_view first = trim_white_space(code.substr(0, line_end));
    // A first line of at most 19 characters with no white space is taken as the language name.
    // Example: "python\nprint(1)" gives "print(1)". An empty first line is dropped too, while a
    // fence with no line break keeps all of its code.
    if (characters(first) > 19 || has_white_space(first)) return code;
    return code.substr(line_end + 1);
}

// Unlike split_code_fences, every "```" (mid-line too) toggles a <pre>, so inline ```code``` shows as code.
void append_content_split_at_backticks(std::string& page, std::string_view content) {
    // Pieces alternate text and code, starting with text. Example: "a ```b``` c" gives a text div
    // "a ", a pre with "b" and a text div " c". An unmatched fence makes the rest code; empty text
    // pieces are skipped, but an empty code piece still gives an empty pre.
    bool code = false;
    for (;;) {
        const std::size_t fence = content.find(kFence);
        const std::string_view piece = content.substr(0, fence);
        if (code) {
            page += "<pre><code>" + html_escape(without_language_line(piece)) + "</code></pre>\n";
        } else if (!piece.empty()) {
            page += "<div class=\"text\">" + html_escape(piece) + "</div>\n";
        }
        // The last piece has been written, so the loop stops once no fence is left.
        if (fence == std::string_view::npos) return;
        content.remove_prefix(fence + kFence.size());
        code = !code;
    }
}

// Decides only whether the tool-call style goes into the page head.
bool html_has_tool_calls(const Chat& chat) {
    for (const Message& message : chat.messages) {
        if (message.role == Role::Assistant && !message.tool_calls.empty()) return true;
    }
    return false;
}

// Only user messages are checked, matching html_export, which adds pictures only to user messages.
bool html_has_pictures(const Chat& chat) {
    for (const Message& message : chat.messages) {
        if (message.role == Role::User && !message.pictures.empty()) return true;
    }
    return false;
}

// The picture in the page when its bytes can be had, its line beside it either way.
void append_picture(std::string& page, const Picture& picture, const PictureLoader& pictures) {
    // The escaped picture line serves as the visible text, the alt and the title.
    const std::string line = html_escape(picture_line(picture));
    // An empty loader, or one that gives nothing, leaves only the text line.
    const std::optional<std::string> bytes = pictures ? pictures(picture) : std::nullopt;
    if (!bytes) {
        page += "<div class=\"picture\">" + line + "</div>\n";
        return;
    }
    // The data URI is escaped as well because it sits inside an attribute.
    page += "<div class=\"picture\"><img src=\"" + html_escape(picture_data_uri(picture.type, *bytes)) + "\" alt=\"" +
            line + "\" title=\"" + line + "\"></div>\n";
}

}  // namespace

std::string html_export(const Chat& chat, std::string_view date, const std::vector<ToolServer>& tool_servers,
                        const PictureLoader& pictures) {
    // The head is built before any message so that it knows whether tool calls and pictures appear
    // anywhere in the chat.
    std::string page = page_head(chat.title, date, html_has_tool_calls(chat), html_has_pictures(chat));
    for (std::size_t i = 0; i < chat.messages.size(); ++i) {
        const Message& message = chat.messages[i];
        // Only user and assistant messages are exported; other roles are left out of the page.
        if (message.role != Role::User && message.role != Role::Assistant) continue;
        const char* kind = message.role == Role::User ? "user" : "assistant";
        // Each message is a section whose class selects its background; the header holds the role
        // label, the time and the usage, all separated by &middot;.
        page += std::string("<section class=\"msg ") + kind + "\"><header><b>" +
                html_escape(export_role_label(message)) + "</b> &middot; " + html_escape(message.time) +
                exported_usage(message, "&middot;") + "</header>\n";
        append_content_split_at_backticks(page, message.content);
        if (message.role == Role::User) {
            for (const Picture& picture : message.pictures) append_picture(page, picture, pictures);
        }
        // Each tool call line becomes a div of its own, inside the message's section.
        for (const std::string& line : exported_tool_calls(chat, i, tool_servers)) {
            page += "<div class=\"tool\">" + html_escape(line) + "</div>\n";
        }
        page += "</section>\n";
    }
    page += "</body></html>\n";
    return page;
}

}  // namespace kelvo
