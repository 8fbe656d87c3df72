// A chat in which the model used tools, for the tests of what shows it: a question, a reply that
// asked for three tools (one read a file of many lines, one the user declined, one of a server the
// data file no longer has failed), a reply with no text that asked for one more, and the answer.
#pragma once

#include <string>
#include <vector>

#include "store/chat.h"
#include "store/tool_server.h"

namespace kelvo::testing {

// The data file's tool server "files", named "Notes"; there is no "web" server.
inline std::vector<ToolServer> notes_tool_servers() {
    ToolServer notes;
    notes.id = "files";
    notes.name = "Notes";
    notes.command = {"notes-server"};
    return {notes};
}

inline Message tool_result(std::string call_id, std::string name, std::string content, bool error,
                           const std::string& time) {
    Message result;
    result.role = Role::Tool;
    result.content = std::move(content);
    result.time = time;
    result.tool_call_id = std::move(call_id);
    result.tool_name = std::move(name);
    result.tool_error = error;
    return result;
}

inline Chat tool_round_chat() {
    Chat chat = new_chat("2026-05-04T09:00:00");
    chat.id = "toolchat0001";
    chat.title = "Shopping";
    push(chat, Role::User, "What is on my list?", "2026-05-04T09:00:00");
    Message& asking = push(chat, Role::Assistant, "Let me look.", "2026-05-04T09:00:05");
    asking.model = "qwen3";
    asking.server = "local";
    asking.tool_calls = {
        ToolCall{"call_1", "files__read_text_file", R"({"path":"todo.md"})"},
        ToolCall{"call_2", "files__delete_file", R"({"path":"old.md"})"},
        ToolCall{"call_3", "web__fetch", R"({"url":"example.com","tries":2})"},
    };
    chat.messages.push_back(tool_result("call_1", "files__read_text_file", "milk\neggs\nbrown bread\n", false,
                                        "2026-05-04T09:00:06"));
    chat.messages.push_back(tool_result("call_2", "files__delete_file", "The user declined to run this tool.", false,
                                        "2026-05-04T09:00:07"));
    chat.messages.push_back(tool_result("call_3", "web__fetch", "Could not connect to example.com\nGive up.", true,
                                        "2026-05-04T09:00:08"));
    // Ollama's calls carry no id: the result answers the first call not answered yet.
    Message& again = push(chat, Role::Assistant, "", "2026-05-04T09:00:09");
    again.model = "qwen3";
    again.server = "local";
    again.tool_calls = {ToolCall{"", "files__list_directory", "{}"}};
    chat.messages.push_back(tool_result("", "files__list_directory", "todo.md", false, "2026-05-04T09:00:10"));
    Message& answer = push(chat, Role::Assistant, "Milk, eggs and bread.", "2026-05-04T09:00:11");
    answer.model = "qwen3";
    answer.server = "local";
    return chat;
}

}  // namespace kelvo::testing
