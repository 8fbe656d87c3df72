/*
 * Builds TextViewOverlay contents for the Space views: a server's settings and known models, a
 * model's facts, and a read-only copy of a saved chat. Each function fills in a title and a vector
 * of lines from the data it is given and returns the result without changing the app. text_lines
 * is used by the chat view to break the instructions and message texts into lines.
 */
#include "app/pages/details.h"

#include "app/pages/tables/page_tables.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// Splits at line feeds; an empty text is one empty line.
std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A trailing line feed gives a final empty line: "a\n" becomes "a" and "". The views point
    // into text, so text must outlive the vector.
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

// state may be null when nothing is known about the server; the last-problem and model lines are
// then left out. For the key, only whether one is set is written, never its value.
TextViewOverlay server_details_view(const Server& server, const ServerState* state, bool new_chats_start_here) {
    TextViewOverlay view;
    view.title = server.name;
    const std::string_view model = trim_white_space(server.model);
    view.lines = {
        "Name: " + server.name,
        "Address: " + server.url,
        std::string("Type: ") + (server.api == ApiKind::Ollama ? "Ollama" : "OpenAI-compatible"),
        "Default model: " + (model.empty() ? std::string("(none)") : std::string(model)),
        std::string("API key: ") + (server.api_key.empty() ? "none" : "set (not shown)"),
        std::string("Certificate check: ") + yes_no(server.verify_tls),
        "State: " + server_health_label(state),
        std::string("New chats start here: ") + yes_no(new_chats_start_here),
    };
    if (state && state->last_problem) view.lines.push_back("Last problem: " + *state->last_problem);
    if (state && state->has_models()) {
        const std::size_t count = state->models.size();
        view.lines.push_back("");
        // The singular is used only when the count is exactly one: "1 model", but "3 models".
        view.lines.push_back(std::to_string(count) + (count == 1 ? " model" : " models") + " on this server:");
        for (const std::string& name : state->models) view.lines.push_back("  " + name);
    }
    return view;
}

TextViewOverlay model_details_view(const ModelFacts& model) {
    TextViewOverlay view;
    view.title = model.name;
    view.lines = {
        "Model: " + model.name,
        "Server: " + model.server_name,
        std::string("Listed by the server: ") + (model.listed ? "yes" : "no (typed by hand)"),
        std::string("The default of this server: ") + yes_no(model.server_default),
        std::string("Used by the chat you are in: ") + yes_no(model.used_by_chat),
    };
    return view;
}

// server_name falls back to a note about the active server. Messages with Role::Other are skipped
// entirely; each other message gets a speaker line followed by its content lines, each indented by
// two spaces.
TextViewOverlay chat_reading_view(const Chat& chat, const std::optional<std::string>& server_name) {
    TextViewOverlay view;
    view.title = chat.title;
    std::vector<std::string>& lines = view.lines;
    lines.push_back("Server: " + server_name.value_or("(the active server)"));
    // A model made only of white space counts as none, the same as an absent one.
    const std::string_view model = chat.model ? trim_white_space(*chat.model) : std::string_view();
    lines.push_back("Model: " + (model.empty() ? std::string("(the server's default)") : std::string(model)));
    lines.push_back("Started: " + minute_text(chat.created) + "   Updated: " + minute_text(chat.updated));
    lines.push_back("Messages: " + std::to_string(conversation_length(chat)));
    if (chat.system_prompt) {
        const std::vector<std::string_view> parts = text_lines(*chat.system_prompt);
        // text_lines returns at least one line even for empty text, so parts.front() always
        // exists.
        lines.push_back("Instructions: " + std::string(parts.front()));
        for (std::size_t i = 1; i < parts.size(); ++i) lines.push_back("  " + std::string(parts[i]));
    }

    std::size_t left_out = 0;
    for (const Message& message : chat.messages) {
        if (message.role == Role::Other) continue;
        std::string speaker = "You";
        if (message.role == Role::Assistant) speaker = message.model && !message.model->empty() ? *message.model : "Model";
        // Speaker lines are pushed whatever the size. After the limit is reached, each later
        // message still adds its header line while its content lines are only counted.
        lines.push_back(speaker + "  " + minute_text(message.time));
        for (std::string_view line : text_lines(message.content)) {
            if (lines.size() < kChatReadingLines) {
                lines.push_back("  " + std::string(line));
            } else {
                ++left_out;
            }
        }
    }
    // Example: if the limit was reached with 37 content lines still to go, a blank line and "...
    // 37 more lines (open the chat to read them)" end the view.
    if (left_out > 0) {
        lines.push_back("");
        lines.push_back("... " + std::to_string(left_out) + " more lines (open the chat to read them)");
    }
    return view;
}

}  // namespace kelvo
