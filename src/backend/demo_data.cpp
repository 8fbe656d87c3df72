/*
 * Builds demo mode's sample servers and chats in memory. demo_data_file lists four servers; the
 * first is made active and "demo-parse" is set as the last session. demo_chats turns each
 * SampleChat into a Chat whose timestamps count back from the given now. The last message is
 * written age_minutes before now, earlier ones follow two minutes apart, and the chat is created
 * two minutes before its first message. Messages alternate user and assistant, starting with the
 * user, and only assistant messages carry the server and model. Every server id the chats name is
 * one of the ids in demo_data_file.
 */
#include "backend/demo_data.h"

#include <algorithm>
#include <cstdint>

#include "date/calendar.h"

namespace kelvo {
namespace {

// Server fields not set here keep their defaults.
Server sample_server(std::string id, std::string name, std::string url, ApiKind api, std::string model) {
    Server server;
    server.id = std::move(id);
    server.name = std::move(name);
    server.url = std::move(url);
    server.api = api;
    server.model = std::move(model);
    return server;
}

// The fields point at string literals, so sample_chats can rebuild this table on every call at
// little cost.
struct SampleChat {
    const char* id;
    const char* title;
    const char* server;
    const char* model;
    // This is measured back from demo_chats' now, not from any clock read here.
    std::int64_t age_minutes;          // how long before now the last message was written
    std::vector<const char*> messages;  // user first, then taking turns
};

// Timestamps are counted in seconds here, so kMinute turns a count of minutes into seconds.
constexpr std::int64_t kMinute = 60;
// Both the gap between successive messages and the gap between a chat's creation and its first
// message.
constexpr std::int64_t kMessageGapMinutes = 2;

// The first sample chat has four messages: this request, a reply with a fenced code block, a
// follow-up, and a second reply with another block.
const char* const kParseRequest =
    "Can you write me a small function that reads a configuration file made of KEY=VALUE lines? "
    "It should skip blank lines and comment lines that start with #.";

const char* const kParseReply =
    "Sure! Here is a small function that does just that:\n"
    "\n"
    "```rust\n"
    "use std::collections::HashMap;\n"
    "\n"
    "fn read_config(text: &str) -> HashMap<String, String> {\n"
    "    let mut values = HashMap::new();\n"
    "    for line in text.lines() {\n"
    "        let line = line.trim();\n"
    "        if line.is_empty() || line.starts_with('#') {\n"
    "            continue;\n"
    "        }\n"
    "        if let Some((key, value)) = line.split_once('=') {\n"
    "            values.insert(key.trim().to_string(), value.trim().to_string());\n"
    "        }\n"
    "    }\n"
    "    values\n"
    "}\n"
    "```\n"
    "\n"
    "It trims each line, skips blank lines and comments, and splits at the first equals sign, "
    "so a value may contain more equals signs.";

const char* const kParseFollowUp =
    "Nice, thanks. Could it also tell me about lines that have no equals sign, with their line numbers?";

const char* const kParseSecondReply =
    "Of course. This version collects a note for every line without an equals sign instead of "
    "skipping it quietly:\n"
    "\n"
    "```rust\n"
    "use std::collections::HashMap;\n"
    "\n"
    "fn read_config(text: &str) -> (HashMap<String, String>, Vec<String>) {\n"
    "    let mut values = HashMap::new();\n"
    "    let mut problems = Vec::new();\n"
    "    for (index, line) in text.lines().enumerate() {\n"
    "        let line = line.trim();\n"
    "        if line.is_empty() || line.starts_with('#') {\n"
    "            continue;\n"
    "        }\n"
    "        match line.split_once('=') {\n"
    "            Some((key, value)) => {\n"
    "                values.insert(key.trim().to_string(), value.trim().to_string());\n"
    "            }\n"
    "            None => problems.push(format!(\"line {}: no equals sign\", index + 1)),\n"
    "        }\n"
    "    }\n"
    "    (values, problems)\n"
    "}\n"
    "```\n"
    "\n"
    "Line numbers start at 1, the way an editor counts them. "
    "Press c in Kelvo to save this block to a file or run it.";

// The request carries a file's text after a "[File: ...]" line, inside a fenced block, followed by
// a five-point reply.
const char* const kSummaryRequest =
    "Please summarise my quarterly notes in five bullet points.\n"
    "\n"
    "[File: quarterly-notes.txt]\n"
    "```\n"
    "Sales were up 8% on last quarter, mostly from the new online shop.\n"
    "Two people joined the support team; answer times fell from two days to one.\n"
    "The warehouse move slipped to March because the lease was signed late.\n"
    "Customers keep asking for a mobile app; a first version is planned for the summer.\n"
    "Travel costs went over budget by 12%; video calls are the default from now on.\n"
    "```";

const char* const kSummaryReply =
    "Here are your notes in five points:\n"
    "\n"
    "- Sales grew 8% on last quarter, mainly thanks to the new online shop.\n"
    "- Support gained two people and now answers within one day instead of two.\n"
    "- The warehouse move is delayed until March because of a late lease.\n"
    "- A mobile app is planned for the summer, as customers keep asking for one.\n"
    "- Travel went 12% over budget, so video calls are now the default.";

const char* const kRecipeRequest =
    "I need quick dinner ideas for four people using lentils. Nothing that takes more than half an hour, please.";

const char* const kRecipeReply =
    "Here are three lentil dinners that are ready in about 30 minutes:\n"
    "\n"
    "1. Red lentil soup: soften an onion and a carrot, add red lentils, stock and a spoon of cumin, "
    "simmer for 20 minutes and finish with lemon juice.\n"
    "2. Lentil tacos: cook brown lentils from a tin with garlic, paprika and tomato paste, then serve "
    "in warm tortillas with salad and yoghurt.\n"
    "3. Lentil and spinach curry: simmer red lentils in coconut milk with curry paste, stir in "
    "spinach at the end and serve with rice or flatbread.\n"
    "\n"
    "Each one feeds four; the soup and the curry keep well for lunch the next day.";

const char* const kShellRequest =
    "What is a POSIX shell one-liner that lists the ten biggest files under the current folder?";

const char* const kShellReply =
    "This one works with any POSIX shell:\n"
    "\n"
    "```sh\n"
    "find . -type f -exec du -k {} + | sort -rn | head -n 10\n"
    "```\n"
    "\n"
    "It prints each file's size in kilobytes next to its path, biggest first.";

const char* const kLetterRequest =
    "Could you help me write a polite letter to my landlord? The heating has been broken for a week "
    "and I would like it fixed soon.";

const char* const kLetterReply =
    "Dear Mr Harper,\n"
    "\n"
    "I am writing to let you know that the heating in my flat has not worked since last Tuesday. "
    "The radiators stay cold even with the thermostat turned up, and the evenings are getting chilly.\n"
    "\n"
    "Could you please arrange for someone to look at it this week? I am happy to be at home to let "
    "them in; just let me know what time suits.\n"
    "\n"
    "Thank you for your help.\n"
    "\n"
    "Kind regards,\n"
    "Sam Taylor";

// Ages of 6, 95, 1560, 3120 and 8640 minutes: six minutes, about an hour and a half, 26 hours, 52
// hours and six days. The list is newest first only because the ages rise, so a new entry must
// keep them rising.
std::vector<SampleChat> sample_chats() {
    return {
        {"demo-parse", "Parsing a configuration file", "lm-studio", "qwen2.5-coder-7b-instruct", 6,
         {kParseRequest, kParseReply, kParseFollowUp, kParseSecondReply}},
        {"demo-summary", "Summary of the quarterly notes", "ollama-local", "llama3.2:3b", 95,
         {kSummaryRequest, kSummaryReply}},
        {"demo-recipe", "Dinner ideas for four", "workstation", "mistral-7b-instruct", 1560,
         {kRecipeRequest, kRecipeReply}},
        {"demo-shell", "Find the biggest files", "ollama-local", "qwen2.5:14b", 3120,
         {kShellRequest, kShellReply}},
        {"demo-letter", "Letter to the landlord", "ollama-local", "gemma2:9b", 8640,
         {kLetterRequest, kLetterReply}},
    };
}

// Worked example for demo-parse, with 4 messages aged 6 minutes. last is now-360 and first is
// now-360-3*120, which is now-720. created is now-840, and the messages fall at now-720, now-600,
// now-480 and now-360.
Chat build_chat(const SampleChat& sample, std::int64_t now) {
    const std::int64_t count = static_cast<std::int64_t>(sample.messages.size());
    const std::int64_t last = now - sample.age_minutes * kMinute;
    const std::int64_t first = last - (count - 1) * kMessageGapMinutes * kMinute;
    Chat chat;
    chat.id = sample.id;
    chat.title = sample.title;
    chat.server = sample.server;
    chat.model = sample.model;
    // One gap before the first message, so the creation time is never later than any message.
    chat.created = format_timestamp(first - kMessageGapMinutes * kMinute);
    chat.updated = chat.created;
    for (std::int64_t i = 0; i < count; ++i) {
        // Even indexes are the user's, which holds only if each sample lists the user first and
        // then strictly alternates.
        const bool from_user = i % 2 == 0;
        Message& message = push(chat, from_user ? Role::User : Role::Assistant, sample.messages[i],
                                format_timestamp(first + i * kMessageGapMinutes * kMinute));
        // Only answers record which server and model gave them.
        if (!from_user) {
            message.server = sample.server;
            message.model = sample.model;
        }
    }
    return chat;
}

}  // namespace

DataFile demo_data_file() {
    DataFile data;
    data.servers = {
        sample_server("ollama-local", "Ollama (this computer)", "http://127.0.0.1:11434", ApiKind::Ollama,
                      "llama3.2:3b"),
        sample_server("lm-studio", "LM Studio", "http://127.0.0.1:1234", ApiKind::OpenAI,
                      "qwen2.5-coder-7b-instruct"),
        sample_server("workstation", "Workstation (llama.cpp)", "http://192.168.1.20:8080", ApiKind::OpenAI,
                      "mistral-7b-instruct"),
        sample_server("old-laptop", "Old laptop (switched off)", "http://down.example:8000", ApiKind::OpenAI, ""),
    };
    // front() is "ollama-local", so that server starts active; the list is built just above and is
    // never empty here.
    data.active_server = data.servers.front().id;
    // This must name an id from sample_chats for the start page to open a chat.
    data.last_session = "demo-parse";
    return data;
}

std::vector<Chat> demo_chats(const std::string& now_timestamp) {
    // An unreadable now counts as zero, so every time falls before it. The last message of
    // demo-parse, for example, is at -360.
    const std::int64_t now = parse_timestamp(now_timestamp).value_or(0);
    std::vector<Chat> chats;
    for (const SampleChat& sample : sample_chats()) chats.push_back(build_chat(sample, now));
    return chats;
}

}  // namespace kelvo
