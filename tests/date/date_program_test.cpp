/*
 * Tests measure_offset against small shell scripts named date, written into a private temporary
 * folder so the search path can be controlled. Each script first checks that it was started with
 * exactly the one format argument and with no input, then prints whatever its case needs. The
 * fixture's clock_reading supplies the UTC readings that the printed time is compared with. The
 * cases cover how the output is read and rounded, which date on the path is chosen, that any
 * failure leaves the offset at 0, and that no descriptor, child process or ignored SIGPIPE carries
 * over from the run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "sys/search_path.h"
#include "date/clock.h"
#include "date/date_program.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// value() throws on a malformed timestamp, which ends the test with an error.
std::int64_t at(std::string_view timestamp) { return parse_timestamp(timestamp).value(); }

// A private folder of stand-in `date` programs, removed afterwards.
class FakeDate : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR is treated as unset. mkdtemp replaces the X characters in place, so the
        // buffer must be writable, and afterwards it holds the name of the folder that was
        // created.
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kelvo-date-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Removes every script and folder a test made, even after a failed assertion.
    void TearDown() override { fs::remove_all(folder_); }

    // Writes folder/sub/date with the body after a check of how it was started: exactly the one
    // format argument, and nothing to read on standard input.
    fs::path write_date(const std::string& body, const std::string& sub = "bin", mode_t mode = 0755) {
        fs::create_directories(folder_ / sub);
        const fs::path path = folder_ / sub / "date";
        // Exits 3 and 4 are not valid readings, so a wrong argument or readable standard input
        // shows up as offset 0 instead of the expected value.
        const std::string script = "#!/bin/sh\n"
                                   "[ $# -eq 1 ] && [ \"$1\" = '+%Y-%m-%dT%H:%M:%S' ] || exit 3\n"
                                   "if read line; then exit 4; fi\n" +
                                   body + "\n";
        // O_TRUNC lets a test rewrite the same script for each case.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
        ::close(fd);
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::string search_path(const std::string& sub = "bin") const { return (folder_ / sub).string(); }

    // A clock whose successive readings are the given times, the last one repeating.
    static Clock clock_reading(std::vector<std::string_view> readings) {
        Clock clock;
        // The counter lives in a shared object, so every copy of the std::function advances the
        // same index; min clamps it so the last reading repeats.
        auto index = std::make_shared<std::size_t>(0);
        clock.system_clock = [readings, index] {
            const std::size_t i = std::min(*index, readings.size() - 1);
            ++*index;
            return at(readings[i]);
        };
        return clock;
    }

    fs::path folder_;
};

struct OffsetCase {
    std::string description;
    std::string body;
    std::int64_t offset;
    // One reading by default, which is the moment the printed time is compared with.
    std::vector<std::string_view> readings = {"2026-10-21T08:00:00"};
};

TEST_F(FakeDate, MeasuresTheOffsetFromWhatDatePrints) {
    // Offsets round to the nearest minute. 10:00:29 against 08:00:00 is 7229 seconds and becomes
    // 7200, while 10:00:31 is 7231 seconds and becomes 7260. With readings of 08:00 and 08:02, a
    // printed 10:01 gives exactly two hours, so the print is compared with the middle of the
    // readings. A non-zero exit, a signal, unreadable text, an extra line or unbounded output each
    // give 0.
    const std::vector<OffsetCase> cases = {
        {"two hours east", "echo 2026-10-21T10:00:00", 2 * 3600},
        {"five hours west, a day earlier", "echo 2026-10-20T21:00:00", -11 * 3600},
        {"half-hour zone", "echo 2026-10-21T13:30:00", 5 * 3600 + 30 * 60},
        {"seconds round down", "echo 2026-10-21T10:00:29", 2 * 3600},
        {"seconds round up", "echo 2026-10-21T10:00:31", 2 * 3600 + 60},
        {"space separator, white space around", "printf '  2026-10-21 10:00:00 \\r\\n\\n'", 2 * 3600},
        {"no line end", "printf 2026-10-21T10:00:00", 2 * 3600},
        {"compared with the middle of the run", "echo 2026-10-21T10:01:00", 2 * 3600,
         {"2026-10-21T08:00:00", "2026-10-21T08:02:00"}},
        {"fails", "echo 2026-10-21T10:00:00; exit 1", 0},
        {"killed", "echo 2026-10-21T10:00:00; kill -9 $$", 0},
        {"not a timestamp", "echo Wed Oct 21 10:00:00 UTC 2026", 0},
        {"nothing printed", "true", 0},
        {"two timestamps", "echo 2026-10-21T10:00:00; echo 2026-10-21T10:00:00", 0},
        {"not UTF-8", "printf '\\3772026-10-21T10:00:00'", 0},
        {"endless output", "exec yes 2026-10-21T10:00:00", 0},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.description);
        write_date(c.body);
        Clock clock = clock_reading(c.readings);
        clock.offset = 999 * 60;  // a failed measurement must not keep an old offset
        // /usr/bin and /bin come after the test folder, so the script is found first and other
        // programs stay on the path.
        measure_offset(clock, search_path() + ":/usr/bin:/bin");
        EXPECT_EQ(clock.offset, c.offset);
    }
}

TEST_F(FakeDate, UsesTheFirstExecutableDateOnThePath) {
    write_date("echo 2026-10-21T11:00:00", "not-executable", 0644);
    fs::create_directories(folder_ / "folder" / "date");
    write_date("echo 2026-10-21T09:00:00", "first");
    write_date("echo 2026-10-21T10:00:00", "second");
    // The missing folder, the file without execute permission and the folder named date are all
    // passed over. The first script prints 09:00, one hour past the reading, so an offset of 3600
    // shows it won over the second.
    const std::string path = search_path("missing") + ":" + search_path("not-executable") + ":" +
                             search_path("folder") + ":" + search_path("first") + ":" + search_path("second");
    Clock clock = clock_reading({"2026-10-21T08:00:00"});
    measure_offset(clock, path);
    EXPECT_EQ(clock.offset, 3600);
    EXPECT_EQ(find_program("date", path, file_facts, EmptyPathEntry::CurrentFolder), (folder_ / "first" / "date").string());
}

TEST_F(FakeDate, WithoutADateProgramTimesAreUtc) {
    fs::create_directories(folder_ / "empty");
    Clock clock = clock_reading({"2026-10-21T08:00:00"});
    clock.offset = 3600;
    // The old offset of 3600 is reset to 0, so the times shown are UTC.
    measure_offset(clock, search_path("empty"));
    EXPECT_EQ(clock.offset, 0);
    EXPECT_EQ(now(clock), "2026-10-21T08:00:00");
}

TEST_F(FakeDate, ATestDateNeverRunsDate) {
    const fs::path marker = folder_ / "ran";
    write_date("touch '" + marker.string() + "'; echo 2026-10-21T10:00:00");
    Clock clock = clock_reading({"2026-10-21T08:00:00"});
    clock.test_date = CivilDate{2024, 2, 29};
    clock.offset = 60;
    // With a test date the offset is set to 0 and the script never runs, which the absent marker
    // file confirms.
    measure_offset(clock, search_path());
    EXPECT_EQ(clock.offset, 0);
    EXPECT_FALSE(fs::exists(marker));
}

// Counts which of descriptors 0 to 1023 are open, probing each with F_GETFD.
int open_descriptor_count() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) ++count;
    }
    return count;
}

TEST_F(FakeDate, LeavesNoDescriptorsOrChildrenBehind) {
    const int before = open_descriptor_count();
    // Covers a normal exit, a failure, endless output and death by a signal, followed by a path
    // with no usable date.
    for (const std::string body : {"echo 2026-10-21T10:00:00", "exit 1", "exec yes", "kill -9 $$"}) {
        write_date(body);
        Clock clock = clock_reading({"2026-10-21T08:00:00"});
        measure_offset(clock, search_path());
    }
    fs::create_directories(folder_ / "empty");
    write_date("echo 2026-10-21T10:00:00", "not-executable", 0644);
    Clock clock = clock_reading({"2026-10-21T08:00:00"});
    measure_offset(clock, search_path("empty"));
    EXPECT_EQ(open_descriptor_count(), before);
    int status = 0;
    // With WNOHANG, a leftover zombie would come back as a pid, so -1 with ECHILD means there are
    // no children at all.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);  // no child left, not even a zombie
    EXPECT_EQ(errno, ECHILD);
}

// The program ignores SIGPIPE; `date` and anything it runs must not inherit that.
TEST_F(FakeDate, DateRunsWithTheDefaultBrokenPipeSignal) {
    const fs::path status_file = folder_ / "yes-status";
    // yes writes until head closes the pipe. Under the default action yes dies of SIGPIPE and the
    // shell records a status above 128. If the signal were ignored, yes would end through its own
    // write error with a low status, the script would exit 5, and the offset would be 0 instead of
    // 7200.
    write_date("{ yes; echo $? > '" + status_file.string() + "'; } | head -n 1 > /dev/null\n"
               "[ \"$(cat '" + status_file.string() + "')\" -gt 128 ] || exit 5\n"
               "echo 2026-10-21T10:00:00");
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The test process ignores SIGPIPE, as the program does, before date is run.
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    Clock clock = clock_reading({"2026-10-21T08:00:00"});
    measure_offset(clock, search_path() + ":/usr/bin:/bin");
    ::sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_EQ(clock.offset, 2 * 3600);
}

}  // namespace
}  // namespace kelvo
