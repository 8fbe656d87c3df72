// /import in a dump run, read off the printed page: the load menu over the Chat page, and the
// status line after taking an entry or failing to read the file.
#include <gtest/gtest.h>

#include <sstream>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const std::string kMarkdownExport =
    "# Trip plans\n\nExported 2026-10-21T09:00:00 from Kelvo\n\n"
    "## You\n*2026-10-20T09:00:00*\n\nWhere should we go?\n\n"
    "## Assistant (llama3.2:3b @ ollama-local)\n*2026-10-20T09:00:05*\n\nThe coast.\n\n";

TEST(ImportDump, TheLoadMenuAndWhatItsEntriesSay) {
    testing::TempFolder home;
    testing::write_file(home / "trip.md", kMarkdownExport);
    testing::write_file(home / "notes.txt", "\n\n\n");
    const std::string import = "i text:/import\\s" + home.path();
    struct Case {
        std::string keys;
        std::vector<std::string> shown;  // texts the page holds
        std::string status;              // how row 28 starts, when it matters
        bool menu_open = false;
    };
    const std::vector<Case> cases = {
        {import + "/trip.md Enter",
         {"Load trip.md", "Attach to this chat", "Start a new chat with it",
          "> Continue it as a conversation", "2 messages saved by Kelvo"},
         "",
         true},
        {import + "/notes.txt Enter", {"Load notes.txt", "> Attach to this chat", "Start a new chat with it"}, "", true},
        {import + "/trip.md Enter Enter", {"Trip plans", "The coast."},
         " Imported \"Trip plans\" (2 messages) as a new chat; the file is untouched."},
        {import + "/trip.md Enter Up Up Enter", {"trip.md"},
         " Attached trip.md (14 lines). It goes with your next message."},
        {import + "/missing.md Enter", {}, " Cannot open " + home.path() + "/missing.md: it does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const testing::ProgramRun run =
            testing::run_kelvo_binary({"-d", "-s", "120x30", "-k", c.keys}, testing::private_home_setup(home.path()));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 30u) << run.out;
        testing::expect_texts(run.out, c.shown);
        if (!c.status.empty()) {
            EXPECT_EQ(lines[28].rfind(c.status, 0), 0u) << run.out;
        }
        EXPECT_EQ(run.out.find("Up/Down choose") != std::string::npos, c.menu_open) << run.out;
    }
    // A dump writes nothing: the chat lives in memory, the source is untouched.
    EXPECT_EQ(testing::names_in(home.path()), (std::set<std::string>{"notes.txt", "trip.md"}));
    EXPECT_EQ(testing::read_file(home / "trip.md"), kMarkdownExport);
}

}  // namespace
}  // namespace kelvo
