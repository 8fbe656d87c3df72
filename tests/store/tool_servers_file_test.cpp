/*
 * Tests the "tool_servers" list of the data file, whose entries are either a local server started
 * from a command (with "env") or one reached at an address (with "headers"), each with "enabled"
 * and "allow". One sample file with one entry of each kind is read, checked, written and read
 * again, with unknown members carried along. A file without the list must gain no member when
 * written back. Refused entries must produce messages that name the line and the entry's position.
 * Missing or repeated ids must be replaced with ones made from names.
 */
#include <gtest/gtest.h>

#include "store/data_file.h"
#include "store/tool_servers_file.h"

namespace kelvo {
namespace {

// The first entry carries "colour", a member the reader does not know, so it must come back
// through "extra". The second entry is switched off and has an empty "allow" list.
const char* kBothKinds = R"({
  "servers": [],
  "tool_servers": [
    {"id": "files", "name": "Notes", "command": ["mcp-server-filesystem", "/home/me/notes"],
     "env": {"NAME": "value"}, "enabled": true, "allow": ["read_text_file"], "colour": "green"},
    {"id": "web", "name": "Lab tools", "url": "https://lab.example/mcp",
     "headers": {"Authorization": "Bearer x"}, "enabled": false, "allow": []}
  ]
})";

TEST(ToolServersFile, ReadsLocalAndHttpServers) {
    const Result<DataFile> data = read_data_file(kBothKinds);
    ASSERT_TRUE(data) << data.error();
    ASSERT_EQ(data->tool_servers.size(), 2u);
    const ToolServer& files = data->tool_servers[0];
    EXPECT_EQ(files.id, "files");
    EXPECT_EQ(files.name, "Notes");
    EXPECT_TRUE(files.local());
    EXPECT_EQ(files.command, (std::vector<std::string>{"mcp-server-filesystem", "/home/me/notes"}));
    EXPECT_EQ(files.env, (NamedValues{{"NAME", "value"}}));
    EXPECT_TRUE(files.enabled);
    // Only names in "allow" pass: "write_file" is not listed, so it is refused.
    EXPECT_TRUE(tool_allowed(files, "read_text_file"));
    EXPECT_FALSE(tool_allowed(files, "write_file"));
    const ToolServer& web = data->tool_servers[1];
    EXPECT_FALSE(web.local());
    EXPECT_EQ(web.headers, (NamedValues{{"Authorization", "Bearer x"}}));
    EXPECT_FALSE(web.enabled);
}

TEST(ToolServersFile, WrittenBackWithUnknownMembersKept) {
    Result<DataFile> data = read_data_file(kBothKinds);
    ASSERT_TRUE(data) << data.error();
    // Appending to "allow" and reading the written text back checks that the order survives: first
    // the name as read, then the new one.
    data->tool_servers[0].allow.push_back("list_directory");
    const Result<DataFile> again = read_data_file(write_data_file(*data));
    ASSERT_TRUE(again) << again.error();
    ASSERT_EQ(again->tool_servers.size(), 2u);
    EXPECT_EQ(again->tool_servers[0].allow, (std::vector<std::string>{"read_text_file", "list_directory"}));
    // Unknown members stay in "extra" and are looked up there by name.
    const JsonValue* colour = get(again->tool_servers[0].extra, "colour");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->as_string(), "green");
    EXPECT_EQ(again->tool_servers[1].url, "https://lab.example/mcp");
    // A server that changed from a command to an address keeps no command behind.
    data->tool_servers[0].command.clear();
    // The command is emptied and an address is set, so the entry is written as the remote kind.
    data->tool_servers[0].url = "http://127.0.0.1:3931/mcp";
    const std::string text = write_data_file(*data);
    const Result<DataFile> moved = read_data_file(text);
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_FALSE(moved->tool_servers[0].local());
    // The old "command" member must not come back as an unknown member in "extra" after the entry
    // was rewritten with an address.
    EXPECT_EQ(get(moved->tool_servers[0].extra, "command"), nullptr);
}

// A file that has no "tool_servers" reads as an empty list, and writing it out adds no such key.
TEST(ToolServersFile, OlderFilesGainNoMember) {
    const Result<DataFile> data = read_data_file(R"({"servers": []})");
    ASSERT_TRUE(data) << data.error();
    EXPECT_TRUE(data->tool_servers.empty());
    EXPECT_EQ(write_data_file(*data).find("tool_servers"), std::string::npos);
}

TEST(ToolServersFile, RefusedEntriesNameTheirFault) {
    struct Case {
        std::string list;
        std::string message;
    };
    // Entries are counted from 1. Once an entry has a name, the message shows it in brackets:
    // "(A)", or "( )" for a blank name. A command of only blank texts counts as no command at all.
    const std::vector<Case> cases = {
        {"{}", "line 2: \"tool_servers\" must be a list."},
        {"[1]", "line 2: tool server 1 is not an object."},
        {R"([{"name": 1, "command": ["x"]}])", "line 2: tool server 1: \"name\" must be text."},
        {R"([{"name": "A", "command": "x"}])", "line 2: tool server 1: \"command\" must be a list of texts."},
        {R"([{"name": "A", "command": ["x", 2]}])", "line 2: tool server 1: \"command\" must be a list of texts."},
        {R"([{"name": "A", "command": ["x"], "env": {"A": 1}}])",
         "line 2: tool server 1: \"env\" must be an object of texts."},
        {R"([{"name": "A", "url": "http://h/mcp", "headers": []}])",
         "line 2: tool server 1: \"headers\" must be an object of texts."},
        {R"([{"name": "A", "command": ["x"], "enabled": "yes"}])",
         "line 2: tool server 1: \"enabled\" must be true or false."},
        {R"([{"name": "A", "command": ["x"], "allow": "echo"}])",
         "line 2: tool server 1: \"allow\" must be a list of texts."},
        {R"([{"name": "A"}])", "line 2: tool server 1: (A) The tool server needs a command or an address."},
        {R"([{"name": "A", "command": [" "]}])", "line 2: tool server 1: (A) The tool server needs a command or an address."},
        {R"([{"name": "A", "command": ["x"], "url": "http://h/mcp"}])",
         "line 2: tool server 1: (A) A tool server has either a command or an address, not both."},
        {R"([{"name": "A", "url": "ftp://h"}])",
         "line 2: tool server 1: (A) Unsupported address scheme 'ftp'. Use http:// or https://."},
        {R"([{"id": "x", "command": ["x"]}, {"name": " ", "command": ["y"]}])",
         "line 2: tool server 2: ( ) The tool server needs a name."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.list);
        const Result<DataFile> data = read_data_file("{\n\"tool_servers\": " + item.list + "\n}");
        ASSERT_FALSE(data);
        EXPECT_EQ(data.error(), item.message);
    }
}

// An entry without an id, or whose id is taken, gets one from its name.
TEST(ToolServersFile, IdsComeFromNamesAndNeverRepeat) {
    // "My Notes!" becomes "my-notes". The next two entries both claim that id, so each takes one
    // from its own name: "other" and "third". "***" leaves nothing usable, so it gets "tools".
    const Result<DataFile> data = read_data_file(R"({"tool_servers": [
        {"name": "My Notes!", "command": ["a"]},
        {"id": "my-notes", "name": "Other", "command": ["b"]},
        {"id": "my-notes", "name": "Third", "command": ["c"]},
        {"name": "***", "command": ["d"]}]})");
    ASSERT_TRUE(data) << data.error();
    std::vector<std::string> ids;
    for (const ToolServer& server : data->tool_servers) ids.push_back(server.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"my-notes", "other", "third", "tools"}));
}

}  // namespace
}  // namespace kelvo
