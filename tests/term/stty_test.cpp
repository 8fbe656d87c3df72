/*
 * Checks run_stty, which runs stty with the given arguments and returns its standard output as
 * text. FakeSttyOnPath writes a generated stty script into a temporary folder and puts that folder
 * at the front of PATH. Its destructor restores PATH, so each test controls what stty prints and
 * how it exits.
 */
#include "term/stty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Puts a folder holding a stand-in `stty` script first on PATH for the test's duration.
class FakeSttyOnPath {
public:
    explicit FakeSttyOnPath(const std::string& script) {
        // The folder name includes the process id, so test processes running at the same time use
        // separate scripts.
        folder_ = fs::temp_directory_path() / ("kelvo-stty-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        const fs::path program = folder_ / "stty";
        std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(program, fs::perms::owner_all);
        if (const char* path = std::getenv("PATH")) old_path_ = path;
        const std::string path = folder_.string() + ":" + old_path_.value_or("/usr/bin:/bin");
        ::setenv("PATH", path.c_str(), 1);
    }
    ~FakeSttyOnPath() {
        if (old_path_) {
            ::setenv("PATH", old_path_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

private:
    fs::path folder_;
    std::optional<std::string> old_path_;
};

TEST(RunStty, NamesTheArgumentsWhenItFails) {
    // The installed stty rejects this option, and the error names the command and each argument
    // rather than stty's own message.
    const Result<std::string> result = run_stty({"--no-such-option", "x"});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "stty --no-such-option x failed");
}

TEST(RunStty, ReturnsTheOutputWithInvalidUtf8Replaced) {
    FakeSttyOnPath fake("printf 'rows \\303\\251 \\377 %s' \"$*\"; echo oops >&2");
    const Result<std::string> result = run_stty({"-a", "two words"});
    ASSERT_TRUE(result) << result.error();
    // What the script writes to standard error is left out, and $* shows the arguments joined by
    // spaces.
    EXPECT_EQ(*result, "rows \xc3\xa9 \xEF\xBF\xBD -a two words");
}

TEST(RunStty, ANonZeroExitIsAFailure) {
    FakeSttyOnPath fake("echo 24 80; exit 3");
    const Result<std::string> result = run_stty({"size"});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "stty size failed");
}

}  // namespace
}  // namespace kelvo
