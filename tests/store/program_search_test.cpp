// Finding a program to run the way the Checks page looks for curl.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "store/program_search.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// Runs the body with the working folder changed, and changes it back.
class InFolder {
public:
    // The working folder belongs to the whole process, so the destructor puts the remembered one
    // back to keep it from leaking into later tests.
    explicit InFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

// Each test gets a fresh root: bin/ holds entries that differ in one way each (executable,
// group-execute only, not executable, a folder), and other/ holds a link to bin/tool and a link to
// a file that was never made.
class ProgramSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir(bin_path.c_str(), 0700);
        ::mkdir(other_path.c_str(), 0700);
        testing::write_file(bin("tool"), "#!/bin/sh\n", 0700);
        testing::write_file(bin("group-only"), "#!/bin/sh\n", 0610);
        testing::write_file(bin("plain"), "text\n", 0644);
        ::mkdir(bin("folder").c_str(), 0755);
        ::symlink(bin("tool").c_str(), other("linked").c_str());
        ::symlink(bin("missing").c_str(), other("dangling").c_str());
    }

    // No value means an environment with no PATH at all, which differs from PATH set to the empty
    // string.
    static Environment path_is(std::optional<std::string> path) {
        if (!path) return Environment::from_map({});
        return Environment::from_map({{"PATH", *path}});
    }

    // root must stay declared before the paths built from it, since members are initialised in
    // declaration order.
    TempFolder root;
    std::string bin_path = root / "bin";
    std::string other_path = root / "other";
    std::string bin(const std::string& name) const { return bin_path + "/" + name; }
    std::string other(const std::string& name) const { return other_path + "/" + name; }
};

TEST_F(ProgramSearch, NamesOnTheSearchPath) {
    struct Case {
        std::string name;
        std::optional<std::string> path;
        bool found;
    };
    // The empty-PATH row fails only because the working folder is not bin; the next test shows the
    // same PATH succeeding from inside it.
    const std::vector<Case> cases = {
        {"tool", bin_path, true},
        {"tool", other_path + ":" + bin_path, true},       // later entries are tried too
        {"group-only", bin_path, true},                    // any execute bit counts
        {"plain", bin_path, false},                        // not executable
        {"folder", bin_path, false},                       // not a regular file
        {"linked", other_path, true},                      // links are followed
        {"dangling", other_path, false},
        {"tool", other_path, false},
        {"tool", std::string(""), false},                  // empty PATH: the current folder only
        {"", bin_path, false},
        {bin("tool"), std::string(""), true},             // a name with '/' is looked at directly
        {bin("plain"), bin_path, false},
        {bin("folder"), bin_path, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(program_exists(c.name, path_is(c.path)), c.found) << c.name << " on " << c.path.value_or("(unset)");
    }
}

TEST_F(ProgramSearch, EmptyEntriesAndAMissingPathMeanTheCurrentFolder) {
    // For the rest of this test the working folder is bin, so every form of empty entry, whether
    // unset PATH, empty PATH, a trailing colon or leading colons, finds tool there.
    InFolder here(bin_path);
    EXPECT_TRUE(program_exists("tool", path_is(std::nullopt)));
    EXPECT_TRUE(program_exists("tool", path_is("")));
    EXPECT_TRUE(program_exists("tool", path_is(other_path + ":")));
    EXPECT_TRUE(program_exists("tool", path_is("::" + other_path)));
    EXPECT_FALSE(program_exists("tool", path_is(other_path)));
    EXPECT_FALSE(program_exists("plain", path_is(std::nullopt)));
}

}  // namespace
}  // namespace kelvo
