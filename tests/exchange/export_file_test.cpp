// The guarded export write: what it refuses, when it asks, and what it leaves on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "exchange/export_file.h"
#include "exchange/own_files.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

using Outcome = ExportWrite::Outcome;
using testing::TempFolder;

// A home folder with the program's files where a live run keeps them.
struct ExportPlace {
    // Root of the fake home; every path in the fixture is built under it.
    TempFolder home;
    // Resolved from the data file and an environment whose HOME is the temp folder. Settings
    // therefore land under home/.config/kelvo, matching the list the refusal test checks.
    StorePaths paths;

    // The paths are resolved first, then the folders are made, and then the files are seeded. The
    // "*" assumes StorePaths::from succeeds for these inputs.
    ExportPlace() {
        paths = *StorePaths::from(home / "data/kelvo.json", Environment::from_map({{"HOME", home.path()}}));
        ::mkdir((home / "data").c_str(), 0700);
        ::mkdir((home / "data/sessions").c_str(), 0700);
        ::mkdir((home / ".config").c_str(), 0700);
        ::mkdir((home / ".config/kelvo").c_str(), 0700);
        // Seeds the program's files with "precious" so that tests can prove a refused write left
        // each one untouched. The files are the data file, lock, crash log and settings, plus a
        // chat, with the backups of each.
        for (const std::string& file : {paths.data_file, paths.data_file + ".bak", paths.settings_file,
                                        paths.settings_file + ".bak", paths.lock_file, paths.crash_log,
                                        paths.sessions_folder + "/abc.json", paths.sessions_folder + "/abc.json.bak"}) {
            testing::write_file(file, "precious");
        }
    }

    // Always passes true for the live flag, so NotLive can only be reached by calling
    // write_export_file directly. Calls are unconfirmed unless a test says otherwise.
    ExportWrite write(const std::string& path, std::string_view text = "new", bool confirmed = false) const {
        return write_export_file(paths, true, path, text, confirmed);
    }
};

// Every write here is already confirmed, so each refusal comes from the own-file guard, not from
// the replace question. Links, linked folders and ".." are resolved before the comparison.
TEST(ExportFile, NeverOverTheProgramsOwnFiles) {
    ExportPlace place;
    const std::string& home = place.home.path();
    ::symlink((home + "/data/kelvo.json").c_str(), (home + "/link.md").c_str());
    ::symlink((home + "/data/sessions").c_str(), (home + "/chats").c_str());
    ::symlink((home + "/data/sessions/fresh.json").c_str(), (home + "/dangling.md").c_str());
    ::mkdir((home + "/notes").c_str(), 0700);
    // Entries that do not exist yet, such as "not-yet-there.md" and the dangling link's target,
    // must still count as inside the sessions folder.
    const std::vector<std::string> own = {
        home + "/data/kelvo.json",
        home + "/data/kelvo.json.bak",
        home + "/data/kelvo.json.lock",
        home + "/data/crash.log",
        home + "/.config/kelvo/settings",
        home + "/.config/kelvo/settings.bak",
        home + "/data/sessions/abc.json",
        home + "/data/sessions/abc.json.bak",
        home + "/data/sessions/not-yet-there.md",  // anything in the sessions folder
        home + "/link.md",                         // through a symbolic link
        home + "/chats/abc.json",                  // through a linked folder
        home + "/dangling.md",                     // a link to a chat file still to come
        home + "/notes/../data/kelvo.json",        // through ".."
        home + "/notes/../data/./sessions/x.txt",
    };
    for (const std::string& path : own) {
        // Confirmed, so a plain replace would go ahead; Refused shows the guard comes first.
        const ExportWrite write = place.write(path, "new", true);
        EXPECT_EQ(write.outcome, Outcome::Refused) << path;
        // The message names the last component as typed, not the resolved target. For example,
        // "/notes/../data/kelvo.json" gives "kelvo.json" and "/link.md" gives "link.md".
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(write.message,
                  name + " is one of Kelvo's own files (servers, chats, settings); choose another name.");
    }
    for (const std::string& file : {place.paths.data_file, place.paths.settings_file, place.paths.crash_log}) {
        EXPECT_EQ(testing::read_file(file), "precious");
    }
    // The dangling link was not followed to create its target inside the sessions folder.
    EXPECT_FALSE(testing::names_in(home + "/data/sessions").contains("fresh.json"));
    // Beside them is fine: a name that only starts like the sessions folder.
    EXPECT_EQ(place.write(home + "/data/sessions-export.md").outcome, Outcome::Written);
    // A name that only extends an own file's name with a suffix is a different file and is
    // allowed.
    EXPECT_EQ(place.write(home + "/data/kelvo.json.md").outcome, Outcome::Written);
}

TEST(ExportFile, GuardsInOrder) {
    ExportPlace place;
    const std::string& home = place.home.path();
    // With the live flag off, the call stops before any path check. It is made twice so the
    // message and the outcome can each be compared.
    EXPECT_EQ(write_export_file(place.paths, false, home + "/x.md", "t", false).message,
              "Files are only written in a live session, not in a screenshot or sample-data run.");
    EXPECT_EQ(write_export_file(place.paths, false, home + "/x.md", "t", false).outcome, Outcome::NotLive);
    EXPECT_FALSE(testing::names_in(home).contains("x.md"));

    struct Case {
        std::string path;
        Outcome outcome;
        std::string message;
    };
    // A trailing slash stays in the message as typed. A parent that is a regular file (kelvo.json)
    // is reported as a missing folder. In the shown name, the newline and DEL each appear as "?",
    // and the byte count 3 is the length of the text "new".
    const std::vector<Case> cases = {
        {home + "/data", Outcome::Refused, home + "/data is a folder; give a file name."},
        {home + "/data/sessions/", Outcome::Refused, home + "/data/sessions/ is a folder; give a file name."},
        {home + "/missing/x.md", Outcome::Failed,
         "Could not write " + home + "/missing/x.md: the folder does not exist."},
        {home + "/data/kelvo.json/x.md", Outcome::Failed,
         "Could not write " + home + "/data/kelvo.json/x.md: the folder does not exist."},
        {home + "/new\nline\x7f.md", Outcome::Written, "Wrote " + home + "/new?line?.md (3 bytes)."},
    };
    for (const Case& c : cases) {
        const ExportWrite write = place.write(c.path);
        EXPECT_EQ(write.outcome, c.outcome) << c.path;
        EXPECT_EQ(write.message, c.message);
    }
}

TEST(ExportFile, AnExistingFileIsReplacedOnlyAfterAskingAndKeepsItsPermissions) {
    ExportPlace place;
    const std::string path = place.home / "notes.md";
    testing::write_file(path, "old", 0644);
    // Unconfirmed, the write only asks, and the old content stays.
    const ExportWrite asked = place.write(path, "new text");
    EXPECT_EQ(asked.outcome, Outcome::AskToReplace);
    EXPECT_EQ(asked.message, path + " already exists. Replace it with the new version?");
    EXPECT_EQ(testing::read_file(path), "old");

    const ExportWrite written = place.write(path, "new text", true);
    EXPECT_EQ(written.outcome, Outcome::Written);
    // 8 is the length of "new text".
    EXPECT_EQ(written.message, "Wrote " + path + " (8 bytes).");
    // The folder field holds the directory containing the written file.
    EXPECT_EQ(written.folder, place.home.path());
    EXPECT_EQ(testing::read_file(path), "new text");
    EXPECT_EQ(testing::mode_of(path), 0644);
    // Three entries means nothing temporary was left beside notes.md.
    EXPECT_EQ(testing::names_in(place.home.path()).size(), 3u);  // data, .config, notes.md: no temporary file
}

TEST(ExportFile, ANewFileIsPrivateAndTheByteCountIsGrouped) {
    ExportPlace place;
    const std::string path = place.home / "big.txt";
    // The file is absent, so no question is asked even without confirmation.
    const ExportWrite written = place.write(path, std::string(12345, 'x'));
    // Thousands are separated by commas: 12345 becomes "12,345".
    EXPECT_EQ(written.message, "Wrote " + path + " (12,345 bytes).");
    // A new file is created readable only by its owner, while a replaced file keeps its mode.
    EXPECT_EQ(testing::mode_of(path), 0600);
    EXPECT_EQ(testing::read_file(path).size(), 12345u);
}

TEST(ExportFile, WritingThroughALinkOutsideReplacesItsTarget) {
    ExportPlace place;
    TempFolder elsewhere;
    testing::write_file(elsewhere / "real.md", "old", 0640);
    ::symlink((elsewhere / "real.md").c_str(), (place.home / "link.md").c_str());
    // The link's target exists, so the write asks first, exactly as for a plain file.
    EXPECT_EQ(place.write(place.home / "link.md").outcome, Outcome::AskToReplace);
    EXPECT_EQ(place.write(place.home / "link.md", "new", true).outcome, Outcome::Written);
    EXPECT_EQ(testing::read_file(elsewhere / "real.md"), "new");
    EXPECT_EQ(testing::mode_of(elsewhere / "real.md"), 0640);
    // The target's content and mode 0640 change as written, but the link itself stays a link
    // rather than being swapped for a regular file.
    EXPECT_TRUE(testing::is_symlink(place.home / "link.md"));
}

TEST(ExportFile, AFailedWriteSaysWhy) {
    ExportPlace place;
    // 300 characters plus ".md" goes past the usual 255-byte name limit. The system error appears
    // in lower case after the path.
    const std::string long_name = place.home / (std::string(300, 'n') + ".md");
    ExportWrite write = place.write(long_name);
    EXPECT_EQ(write.outcome, Outcome::Failed);
    EXPECT_EQ(write.message, "Could not write " + long_name + ": file name too long.");

    // Root ignores the missing write bit, so the permission check would not fail.
    if (::geteuid() == 0) return;  // root writes into read-only folders
    ::mkdir((place.home / "locked").c_str(), 0500);
    write = place.write(place.home / "locked/x.md");
    EXPECT_EQ(write.outcome, Outcome::Failed);
    EXPECT_EQ(write.message, "Could not write " + place.home / "locked/x.md" + ": permission denied.");
}

TEST(ExportFile, WhereASingleExportGoes) {
    TempFolder folder;
    ::mkdir((folder / "exports").c_str(), 0700);
    struct Case {
        std::optional<std::string> typed;
        ExportFormat format;
        std::string path;
    };
    // With nothing typed, the default folder gets the title stem and the extension. An existing
    // folder, or any path ending in "/", gets the stem inside it. A name without an extension gets
    // one added, while an existing extension is kept even if it does not match the format.
    // ".profile" counts as having no extension, and a dot in a folder name is ignored. A relative
    // name stays relative.
    const std::vector<Case> cases = {
        {std::nullopt, ExportFormat::Markdown, folder / "Plan_ ver 2 _ draft.md"},
        {folder / "exports", ExportFormat::Html, folder / "exports/Plan_ ver 2 _ draft.html"},
        {folder / "later/", ExportFormat::Html, folder / "later/Plan_ ver 2 _ draft.html"},
        {folder / "notes", ExportFormat::Markdown, folder / "notes.md"},
        {folder / "notes.txt", ExportFormat::Markdown, folder / "notes.txt"},
        {folder / ".profile", ExportFormat::PlainText, folder / ".profile.txt"},
        {folder / "v1.2/notes", ExportFormat::ChatFile, folder / "v1.2/notes.json"},
        {"notes", ExportFormat::Markdown, "notes.md"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(single_export_path(c.typed, folder.path(), "Plan: ver 2 / draft?", c.format), c.path)
            << c.typed.value_or("(none)");
    }
}

// Only the last component's extension counts, compared without regard to case. Unknown or missing
// extensions fall back to Markdown. ".txt" alone is a dotfile with no extension.
TEST(ExportFile, TheFormatAFileNameAsksFor) {
    const std::vector<std::pair<std::string, ExportFormat>> cases = {
        {"a.html", ExportFormat::Html},     {"a.HTM", ExportFormat::Html},
        {"a.txt", ExportFormat::PlainText}, {"a.json", ExportFormat::ChatFile},
        {"a.md", ExportFormat::Markdown},   {"notes", ExportFormat::Markdown},
        {"a.pdf", ExportFormat::Markdown},  {"x.json/notes", ExportFormat::Markdown},
        {".txt", ExportFormat::Markdown},
    };
    for (const auto& [name, format] : cases) EXPECT_EQ(format_of_file_name(name), format) << name;
}

// Paths are compared component by component, ignoring doubled and trailing slashes. "/a/bc" is
// therefore outside "/a/b", while root contains everything.
TEST(ExportFile, InsideAFolderComponentByComponent) {
    EXPECT_TRUE(lies_within("/a/b", "/a/b"));
    EXPECT_TRUE(lies_within("/a/b", "/a/b/c/d"));
    EXPECT_TRUE(lies_within("/a/b/", "/a//b/c"));
    EXPECT_FALSE(lies_within("/a/b", "/a/bc"));
    EXPECT_FALSE(lies_within("/a/b", "/a"));
    EXPECT_TRUE(lies_within("/", "/anything"));
}

// Links in the existing prefix are resolved, and "." and ".." are applied even across components
// that do not exist.
TEST(ExportFile, PathsResolvedPastTheirEnd) {
    TempFolder folder;
    ::mkdir((folder / "real").c_str(), 0700);
    ::symlink((folder / "real").c_str(), (folder / "link").c_str());
    // link becomes real, "new/.." cancels out, and "." is dropped, giving real/x/y.
    EXPECT_EQ(resolved_path(folder / "link/new/../x/./y"), folder / "real/x/y");
    EXPECT_EQ(resolved_path(folder / "link/.."), folder.path());
    EXPECT_EQ(resolved_path("/"), "/");
}

}  // namespace
}  // namespace kelvo
