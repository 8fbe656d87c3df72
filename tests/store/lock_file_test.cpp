// The lock file that keeps a second copy off a data file, with real processes as holders.
#include "store/lock_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "support/temp_folder.h"

namespace kelvo {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// A process that has ended and been reaped: its number names nothing now.
std::uint32_t dead_process_number() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<std::uint32_t>(child);
}

// A process that lives until the object goes.
struct LiveProcess {
    pid_t pid = ::fork();
    LiveProcess() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~LiveProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::uint32_t number() const { return static_cast<std::uint32_t>(pid); }
};

// Only the lock file: no ".stale." name and nothing else left behind.
const std::set<std::string> kOnlyTheLock = {"kelvo.json.lock"};

std::string own_line() { return std::to_string(own_process_number()) + "\n"; }

struct LockFolder {
    TempFolder folder;
    std::string data = folder / "kelvo.json";
    std::string lock = folder / "kelvo.json.lock";
};

TEST(ProcessNumber, ParsesTrimmedDecimalThatFitsIn32Bits) {
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> cases = {
        {"42\n", 42}, {"  +7 \t", 7}, {"4294967295", 4294967295u}, {"0", 0},
        {"4294967296", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {"-5", std::nullopt}, {"++1", std::nullopt}, {"1 2", std::nullopt}, {"0x10", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_process_number(text), expected) << "[" << text << "]";
}

TEST(LockFile, ANewLockIsPrivateAndNamesThisProcessInAFolderMadeForIt) {
    TempFolder folder;
    const std::string lock = folder / "new/deeper/kelvo.json.lock";
    Result<LockGuard> taken = take_lock(folder / "new/deeper/kelvo.json", lock);
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_EQ(read_file(lock), own_line());
    struct stat info;
    ASSERT_EQ(::stat(lock.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    taken->release();
    EXPECT_FALSE(std::filesystem::exists(lock));
}

TEST(LockFile, AStaleLockIsTakenOverWithoutLeavingAnythingBehind) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a process that has ended", std::to_string(dead_process_number()) + "\n"},
        {"this very process (a number used again)", own_line()},
    };
    for (const Case& c : cases) {
        LockFolder files;
        write_file(files.lock, c.text);
        // Only the holder judged dead matters: anything asked about would count as running.
        const ProcessCheck never_dead = [](std::uint32_t) { return true; };
        const bool ask_the_system = c.text != own_line();
        Result<LockGuard> taken =
            ask_the_system ? take_lock(files.data, files.lock) : take_lock(files.data, files.lock, never_dead);
        ASSERT_TRUE(taken) << c.what << ": " << taken.error();
        EXPECT_EQ(read_file(files.lock), own_line()) << c.what;
        EXPECT_EQ(testing::names_in(files.folder.path()), kOnlyTheLock) << c.what;
    }
}

TEST(LockFile, UnreadableTextIsWaitedForThenTreatedAsStale) {
    for (const std::string text : {"letters\n", "", "+", "-"}) {
        LockFolder files;
        write_file(files.lock, text);
        const auto start = std::chrono::steady_clock::now();
        Result<LockGuard> taken = take_lock(files.data, files.lock, [](std::uint32_t) { return true; });
        const auto waited = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(taken) << "[" << text << "] " << taken.error();
        // A copy that is starting may not have written its number yet: about 200 ms of patience.
        EXPECT_GE(waited, std::chrono::milliseconds(180)) << "[" << text << "]";
        EXPECT_EQ(read_file(files.lock), own_line());
        EXPECT_EQ(testing::names_in(files.folder.path()), kOnlyTheLock);
    }
}

TEST(LockFile, ARunningHolderRefusesTheStartWithItsNumber) {
    LockFolder files;
    const LiveProcess holder;
    const std::string text = " " + std::to_string(holder.number()) + "\n";
    write_file(files.lock, text);
    Result<LockGuard> taken = take_lock(files.data, files.lock);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), files.data + ": already open in another copy (process " +
                                 std::to_string(holder.number()) + ")");
    EXPECT_EQ(read_file(files.lock), text);
    EXPECT_EQ(testing::names_in(files.folder.path()), kOnlyTheLock);
}

// The holder judged dead was replaced meanwhile by a copy that took the lock over: that copy
// keeps it.
TEST(LockFile, ALockTakenOverMeanwhileByAnotherCopyIsPutBack) {
    LockFolder files;
    write_file(files.lock, "111\n");
    const ProcessCheck racing_copy = [&](std::uint32_t pid) {
        if (pid == 111) write_file(files.lock, "222\n");
        return false;
    };
    Result<LockGuard> taken = take_lock(files.data, files.lock, racing_copy);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), files.data + ": already open in another copy (process 222)");
    EXPECT_EQ(read_file(files.lock), "222\n");
    EXPECT_EQ(testing::names_in(files.folder.path()), kOnlyTheLock);
}

TEST(LockFile, AFolderInPlaceOfTheLockCannotBeUsed) {
    LockFolder files;
    std::filesystem::create_directory(files.lock);
    Result<LockGuard> taken = take_lock(files.data, files.lock);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), files.data + ": cannot use the lock file " + files.lock + ": Is a directory");
}

// Runs `work` as a user without special rights (in a child when this is root, for whom
// permissions do not count) and returns what it said.
std::string as_ordinary_user(const std::function<std::string()>& work) {
    if (::geteuid() != 0) return work();
    int ends[2];
    if (::pipe(ends) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said = "could not give up root";
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) said = work();
        const ssize_t written = ::write(ends[1], said.data(), said.size());
        ::_exit(written < 0 ? 1 : 0);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    ::waitpid(child, nullptr, 0);
    return said;
}

TEST(LockFile, AStaleLockInAReadOnlyFolderCannotBeTakenOver) {
    LockFolder files;
    const std::string stale = std::to_string(dead_process_number()) + "\n";
    write_file(files.lock, stale, 0644);
    ASSERT_EQ(::chmod(files.folder.path().c_str(), 0555), 0);
    const std::string said = as_ordinary_user([&] {
        Result<LockGuard> taken = take_lock(files.data, files.lock);
        return taken ? std::string("taken") : taken.error();
    });
    EXPECT_EQ(said, files.data + ": cannot use the lock file " + files.lock + ": Permission denied");
    EXPECT_EQ(read_file(files.lock), stale);
}

// kill -s 0 is refused for another user's process; ps still sees it.
TEST(LockFile, AProcessOfAnotherUserCountsAsRunning) {
    EXPECT_EQ(as_ordinary_user([] { return std::string(process_running(1) ? "running" : "not running"); }),
              "running");
    EXPECT_FALSE(process_running(dead_process_number()));
}

TEST(LockFile, ReleaseRemovesOnlyALockThatStillNamesThisProcess) {
    LockFolder files;
    {
        Result<LockGuard> taken = take_lock(files.data, files.lock);
        ASSERT_TRUE(taken) << taken.error();
        LockGuard moved = std::move(taken.value());
        taken->release();  // the moved-from guard holds nothing
        EXPECT_TRUE(std::filesystem::exists(files.lock));
        // Another copy judged the lock stale and took it over.
        write_file(files.lock, "4242\n");
        moved.release();
        EXPECT_TRUE(moved.released());
    }
    EXPECT_EQ(read_file(files.lock), "4242\n");

    std::filesystem::remove(files.lock);
    {
        Result<LockGuard> taken = take_lock(files.data, files.lock);
        ASSERT_TRUE(taken) << taken.error();
    }  // the guard's end gives it up
    EXPECT_FALSE(std::filesystem::exists(files.lock));
}

}  // namespace
}  // namespace kelvo
