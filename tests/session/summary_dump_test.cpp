// The Summary page of a dump run over a home folder of known chats: the count has finished by the
// time the page is printed, whichever way the page was reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "store/chat_store.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

const char* kServers = R"({
  "servers": [
    {"id": "local", "name": "Local Ollama", "url": "http://127.0.0.1:11434", "api": "ollama", "model": "llama3"},
    {"id": "lab", "name": "Lab box", "url": "http://127.0.0.1:8080", "api": "openai", "model": ""}
  ],
  "active_server": "local"
})";

Message& reply(Chat& chat, const std::string& content, std::optional<std::string> server,
               std::optional<std::string> model) {
    Message& message = push(chat, Role::Assistant, content, chat.updated);
    message.server = std::move(server);
    message.model = std::move(model);
    return message;
}

Chat chat_from(const std::string& id, const std::string& created, const std::string& user_text,
               const std::string& time) {
    Chat chat = new_chat(created);
    chat.id = id;
    push(chat, Role::User, user_text, time);
    return chat;
}

// Three readable chats (one answered by a server deleted since, one reply naming nothing) and a
// file that cannot be read.
void write_home(const testing::TempFolder& home) {
    const std::string data_folder = home / ".local/share/kelvo";
    std::filesystem::create_directories(data_folder + "/sessions");
    std::filesystem::create_directories(home / ".config/kelvo");
    testing::write_file(data_folder + "/kelvo.json", kServers);
    // Without the sidebar the page starts at column 1.
    testing::write_file(home / ".config/kelvo/settings", "sidebar=off\n");
    ChatStore store(data_folder + "/sessions", true, true);

    Chat code = chat_from("c1", "2025-12-24T18:00:00", "Show me some code, please", "2026-03-02T10:00:00");
    reply(code, "```sh\nls -l\n```\nThat lists files.", "local", "llama3");
    Chat gone = chat_from("c2", "2026-02-01T09:00:00", "hi", "2026-03-01T09:30:00");
    reply(gone, "hello there", "gone", "qwen").stopped = true;
    reply(gone, "more", "gone", "qwen");
    Chat mixed = chat_from("c3", "2026-01-10T08:00:00", "why?", "2026-01-15T08:00:00");
    reply(mixed, "ok", std::nullopt, std::nullopt);
    reply(mixed, "sure", "lab", "llama3");
    for (const Chat& chat : {code, gone, mixed}) ASSERT_TRUE(store.save(chat));
    testing::write_file(data_folder + "/sessions/broken.json", "{ not json");
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string figure(const std::string& label, const std::string& value) {
    return "   " + label + std::string(20 - label.size(), ' ') + value;
}

// A bar of 40 cells from column 34, `filled` of them full, and the value two columns after it.
std::string tally(const std::string& label, int filled, const std::string& value) {
    std::string bar;
    for (int i = 0; i < 40; ++i) bar += i < filled ? "\u2588" : "\u2591";
    return "   " + label + std::string(31 - label.size(), ' ') + bar + "  " + value;
}

TEST(SummaryDump, CountsTheSavedChatsHoweverThePageIsReached) {
    testing::TempFolder home;
    write_home(home);
    const std::string data_file = home / ".local/share/kelvo/kelvo.json";
    const std::vector<std::string> expected = {
        " Chats",
        figure("Saved", "3"),
        figure("Open in tabs", "1"),
        figure("First chat", "2025-12-24"),
        figure("Latest chat", "2026-03-02"),
        figure("Could not be read", "1"),
        "",
        " What was said",
        figure("Messages", "8"),
        figure("Yours", "3   7 words"),
        figure("Replies", "5   12 words"),
        figure("Stopped early", "1"),
        figure("Code blocks", "1"),
        figure("Rough size", "about 24 tokens"),
        "",
        " Replies by server",
        tally("gone", 40, "2 in 1 chat"),
        tally("(not recorded)", 20, "1 in 1 chat"),
        tally("Lab box", 20, "1 in 1 chat"),
        tally("Local Ollama", 20, "1 in 1 chat"),
        "",
        " Replies by model",
        tally("llama3", 40, "2 in 2 chats"),
        tally("qwen", 40, "2 in 1 chat"),
        tally("(not recorded)", 20, "1 in 1 chat"),
        "",
    };
    const std::vector<std::vector<std::string>> starts = {
        {"-p", "summary"},
        {"-k", "5"},               // entering the page from Chat
        {"-p", "summary", "-k", "R"},  // counting again
    };
    for (const std::vector<std::string>& start : starts) {
        std::vector<std::string> args = {"-d", "-s", "100x40"};
        args.insert(args.end(), start.begin(), start.end());
        args.push_back(data_file);
        SCOPED_TRACE(start.back());
        const testing::ProgramRun run = testing::run_kelvo_binary(args, testing::private_home_setup(home.path()));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 40u) << run.out;
        // The page fills the rows from 4 on (a blank row under the header).
        const std::vector<std::string> page(lines.begin() + 4, lines.begin() + 4 + static_cast<long>(expected.size()));
        EXPECT_EQ(page, expected) << run.out;
        EXPECT_EQ(run.out.find("Counting"), std::string::npos);
    }
}

}  // namespace
}  // namespace kelvo
