// What the session does with internal failures: reports beside the data file with the last
// keys, two failed keys tolerated with a status message, the third ending the run.
#include "session/crash_handling.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_fixture.h"
#include "sys/internal_failure.h"

namespace kelvo {
namespace {

using testing::AppFixture;
using testing::read_file;

// Counts every place part occurs, overlapping ones included, because each search restarts one
// character past the last hit: "aaa" holds "aa" twice.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(CrashHandling, TheThirdFailedKeyEndsTheRunAndEachLeavesAnEntry) {
    AppFixture fixture;
    App app = fixture.build();
    // The fixed clock gives every entry the same header time, 2026-10-21T10:24:00, so all three
    // entries match the one text counted below.
    app.run.clock.test_date = CivilDate{2026, 10, 21};
    app.run.clock.test_time = TimeOfDay{10, 24};
    // Pressed before any failure so that the report's Last keys line reads "2 Down"; the failing
    // keys are named on the While line instead.
    testing::press(app, "2 Down");
    const std::string log = fixture.folder / "crash.log";
    take_recorded_failure();

    // after_key_failure raises this count through its reference; at one and two failures it
    // returns no message, the run goes on and the status line names the report.
    int failures = 0;
    for (const char* key : {"x", "Enter"}) {
        const KeyEvent event = std::string(key) == "x" ? KeyEvent::character(U'x') : KeyEvent::named(KeyKind::Enter);
        EXPECT_EQ(after_key_failure(app, event, failures), std::nullopt);
        EXPECT_EQ(testing::status_text(app), "Internal error: that action was not completed. Details: " + log);
    }
    EXPECT_EQ(failures, 2);
    // The third failure returns the message that ends the run, naming the same crash.log.
    EXPECT_EQ(after_key_failure(app, KeyEvent::named(KeyKind::Tab), failures),
              "repeated internal errors; see " + log);

    const std::string report = read_file(log);
    EXPECT_EQ(count_of(report, " crashed at 2026-10-21T10:24:00\n"), 3u) << report;
    EXPECT_NE(report.find("While: handling the key x\nLast keys: 2 Down\n(no details)\n\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("While: handling the key Enter\n"), std::string::npos) << report;
    EXPECT_NE(report.find("While: handling the key Tab\n"), std::string::npos) << report;
}

TEST(CrashHandling, TheRecordedFailureGoesIntoTheReportOnce) {
    AppFixture fixture;
    App app = fixture.build();
    // The recorded text appears in the next entry only: the later "running" entry is expected to
    // read (no details).
    record_failure("a broken invariant (src/app/x.cpp:7)");
    const std::string log = report_internal_failure(app, "drawing the screen");
    EXPECT_EQ(log, fixture.folder / "crash.log");
    report_internal_failure(app, "running");
    const std::string report = read_file(log);
    EXPECT_NE(report.find("While: drawing the screen\nLast keys: \na broken invariant (src/app/x.cpp:7)\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("While: running\nLast keys: \n(no details)\n\n"), std::string::npos) << report;
}

TEST(CrashHandling, OnlyALiveInteractiveRunTakesTheLock) {
    AppFixture fixture;
    App app = fixture.build();
    app.run.interactive = false;
    // A run that is not interactive succeeds with an empty optional and leaves no lock file; the
    // same app made interactive then holds a guard and the file exists.
    Result<std::optional<LockGuard>> none = take_run_lock(app);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    EXPECT_FALSE(std::filesystem::exists(app.run.paths.lock_file));

    app.run.interactive = true;
    Result<std::optional<LockGuard>> held = take_run_lock(app);
    ASSERT_TRUE(held) << held.error();
    ASSERT_TRUE(held->has_value());
    EXPECT_TRUE(std::filesystem::exists(app.run.paths.lock_file));
}

}  // namespace
}  // namespace kelvo
