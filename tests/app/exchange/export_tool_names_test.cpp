// Exports from the running program name the tools of a call after the data file's tool servers,
// for one chat and for every chat.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "store/chat_store.h"
#include "support/scoped_home.h"
#include "support/tool_round_chat.h"

namespace kelvo {
namespace {

const char* kToolDataFile = R"({
  "servers": [{"id": "local", "name": "Local Ollama", "url": "http://127.0.0.1:11434", "api": "ollama"}],
  "active_server": "local",
  "tool_servers": [{"id": "files", "name": "Notes", "command": ["notes-server"]}]
})";

TEST(ExportToolNames, SingleAndAllExportsNameTheToolServers) {
    struct Case {
        const char* what;
        std::string keys;  // the message box's command, or the export-all form's keys
        std::string file;  // under HOME
    };
    const std::vector<Case> cases = {
        {"one chat", "i text:/export\\stxt\\s~/one Enter", "one.txt"},
        {"every chat", "2 X BackTab text:~/all C-s", "all/Shopping-toolch.md"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::AppFixture fixture;
        testing::ScopedHome home(fixture.folder.path());
        testing::write_file(fixture.data_file, kToolDataFile);
        ChatStore store(fixture.folder / "sessions", true, true);
        ASSERT_TRUE(store.save(testing::tool_round_chat()));
        App app = fixture.build();
        app.current().chat = testing::tool_round_chat();
        testing::press(app, c.keys);
        const std::string text = testing::read_file(fixture.folder / c.file);
        EXPECT_NE(text.find("\u2699 Notes read_text_file path: \"todo.md\" \u2192 3 lines\n"), std::string::npos)
            << testing::status_text(app) << "\n" << text;
    }
}

}  // namespace
}  // namespace kelvo
