// The data file and the screen settings file, saved over and over by a process killed at random
// moments: each always reads back as exactly the old or the new version, and the next start of
// the program shows no error. (Chat files have the same test beside the chat store's.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "store/data_file.h"
#include "store/data_file_store.h"
#include "store/save_failures.h"
#include "store/screen_settings.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::read_file;
using testing::TempFolder;

// Kills a child that calls save(i) for i = 0, 1, 2, ... at a random moment, 25 times, and checks
// that the file then holds one of the two texts.
void kill_while_saving(const std::string& path, const std::string& even_text, const std::string& odd_text,
                       const std::function<void(int)>& save) {
    std::mt19937 random(20261213);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) save(i);
        }
        ::usleep(1000 + random() % 20000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string text = read_file(path);
        EXPECT_TRUE(text == even_text || text == odd_text) << "round " << round << ": " << text.size() << " bytes";
    }
}

TEST(KilledWhileSaving, TheDataFileAndTheScreenSettingsAreAlwaysWholeAndTheNextStartIsClean) {
    TempFolder home;
    const std::string data_path = home / "kelvo.json";
    const std::string settings_folder = home / ".config/kelvo";
    std::filesystem::create_directories(settings_folder);
    const std::string settings_path = settings_folder + "/settings";

    // Two versions of the data file, one of them long enough that a write takes a while.
    DataFile small = DataFile::defaults();
    DataFile large = DataFile::defaults();
    large.system_prompt = std::string(kMaxSystemPromptLength, 'p');
    for (int i = 0; i < 300; ++i) {
        Server server = new_server();
        server.name = "Server " + std::to_string(i);
        server.url = "http://127.0.0.1:" + std::to_string(10000 + i);
        large.servers.push_back(server);
    }
    const std::string small_text = write_data_file(small);
    const std::string large_text = write_data_file(large);
    {
        SaveFailures failures;
        ASSERT_TRUE(DataFileSaver(data_path).save(small, failures));
    }
    kill_while_saving(data_path, large_text, small_text, [&](int i) {
        static DataFileSaver saver(data_path);
        SaveFailures failures;
        saver.save(i % 2 == 0 ? large : small, failures);
    });

    ScreenSettings plain;
    ScreenSettings changed;
    changed.look = 3;
    changed.sidebar = false;
    changed.start = Page::Sessions;
    {
        SaveFailures failures;
        ASSERT_TRUE(write_screen_settings(settings_path, plain, failures));
    }
    kill_while_saving(settings_path, screen_settings_text(changed), screen_settings_text(plain), [&](int i) {
        SaveFailures failures;
        write_screen_settings(settings_path, i % 2 == 0 ? changed : plain, failures);
    });

    const testing::ProgramRun run =
        testing::run_kelvo_binary({"-d", "-p", "checks", data_path}, testing::private_home_setup(home.path()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    testing::expect_texts(run.out, {"Checks"}, {"to know about the settings file", "could not be read", ".tmp"});
}

}  // namespace
}  // namespace kelvo
