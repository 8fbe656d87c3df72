// Testing servers and asking them for their models, as a demo run's dump shows it.
#include <gtest/gtest.h>

#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::ProgramRun;
using testing::TempFolder;

TEST(ServerCheckDump, TestsAndRefreshesSayWhatTheServerAnswered) {
    TempFolder home;
    struct Case {
        std::string keys;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"t", {"Ollama (this computer) works: llama3.2:3b answered: This is the built-in demo"}},
        {"G t", {"Old laptop (switched off): The demo server at this address is switched off"}},
        // The form tests what is typed, before anything is saved; it stays open.
        {"a C-t", {"http://127.0.0.1:11434 works: demo-echo answered:", "Add server"}},
        {"R", {"Ollama (this computer) answered: 2 models.", "online (2)"}},
        {"G R", {"Could not get the model list of Old laptop (switched off): The demo server", "not reachable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const ProgramRun run = testing::run_kelvo_binary({"-D", "-d", "-s", "200x32", "-p", "servers", "-k", c.keys},
                                                         testing::private_home_setup(home.path()));
        ASSERT_EQ(run.status, 0) << run.err;
        testing::expect_texts(run.out, c.shown);
    }
}

}  // namespace
}  // namespace kelvo
