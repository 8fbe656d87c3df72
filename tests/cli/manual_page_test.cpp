// The manual page doc/kelvo.1 against the program it describes: every option and variable of the
// help text, the version, and a clean render by groff.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "support/run_binary.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

const std::string kManualPath = std::string(KELVO_SOURCE_DIR) + "/doc/kelvo.1";

// The page's source with roff's font changes dropped and its escaped minus signs made plain, so
// "\fB\-f\fR, \fB\-\-file\fR" reads "-f, --file".
std::string manual_as_plain_source() {
    std::string text = testing::read_file(kManualPath);
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return text;
}

std::string help_from_program() {
    const testing::ProgramRun run = testing::run_kelvo_binary({"-h"});
    EXPECT_EQ(run.status, 0);
    return run.out;
}

TEST(ManualPage, EveryOptionOfTheHelpHasItsOwnEntry) {
    const std::string help = help_from_program();
    const std::string manual = manual_as_plain_source();
    ASSERT_FALSE(manual.empty()) << kManualPath;

    // The option rows of the help ("  -f, --file FILE"): the page lists the same pair.
    const std::regex row(R"((^|\n)  (-[A-Za-z]), (--[a-z][a-z-]*))");
    std::set<std::string> letters;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string pair = (*it)[2].str() + ", " + (*it)[3].str();
        EXPECT_NE(manual.find("\n" + pair), std::string::npos) << pair;
        letters.insert((*it)[2].str());
    }
    EXPECT_GE(letters.size(), 10u) << help;

    // Every short option named anywhere in the help, the usage lines' clusters ("[-Dn]") and the
    // lone "-L" included, starts an entry of its own.
    const std::regex named(R"((^|[\s\[(|])-([A-Za-z]+)\b)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), named); it != std::sregex_iterator(); ++it) {
        for (const char letter : (*it)[2].str()) {
            const std::string option = std::string("-") + letter;
            EXPECT_NE(manual.find("\n" + option + ", --"), std::string::npos) << option;
        }
    }
    // Long names the parser takes besides those of the help.
    for (const char* alias : {"--look", "--licence", "--license"}) {
        EXPECT_NE(manual.find(alias), std::string::npos) << alias;
    }
}

TEST(ManualPage, EveryVariableOfTheHelpIsDescribed) {
    const std::string help = help_from_program();
    const std::string manual = manual_as_plain_source();
    const std::size_t start = help.find("Environment:");
    ASSERT_NE(start, std::string::npos) << help;
    const std::string list = help.substr(start, help.find('.', start) - start);
    const std::regex variable(R"([A-Z][A-Z_]+[A-Z])");
    int count = 0;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), variable); it != std::sregex_iterator(); ++it) {
        ++count;
        // An entry of the ENVIRONMENT section: ".B NAME" or a ".BR" line of several names.
        const std::regex entry("\n\\.BR? [^\n]*\\b" + it->str() + "\\b");
        EXPECT_TRUE(std::regex_search(manual, entry)) << it->str();
    }
    EXPECT_GE(count, 17);
}

TEST(ManualPage, NamesTheVersionAndTheExitStatuses) {
    const testing::ProgramRun version = testing::run_kelvo_binary({"-V"});
    // "Kelvo v0.1.1a (alpha, built 2026-10-23)"
    const std::smatch parts = [&] {
        std::smatch found;
        std::regex_search(version.out, found, std::regex(R"(Kelvo (\S+) \(alpha, built (\S+)\))"));
        return found;
    }();
    ASSERT_EQ(parts.size(), 3u) << version.out;
    const std::string manual = manual_as_plain_source();
    EXPECT_NE(manual.find(".TH KELVO 1 " + parts[2].str() + " \"Kelvo " + parts[1].str() + "\""), std::string::npos)
        << "the .TH line names another version or date than " << version.out;
    const std::string statuses = manual.substr(manual.find(".SH EXIT STATUS"));
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n"}) {
        EXPECT_NE(statuses.find(status), std::string::npos) << status;
    }
}

TEST(ManualPage, GroffRendersItWithoutAWarning) {
    const std::optional<std::string> groff = testing::find_on_path({"groff"});
    if (!groff) GTEST_SKIP() << "groff is not installed (apt-get install groff-base)";
    const testing::ProgramRun run =
        testing::run_program({*groff, "-wall", "-man", "-Tutf8", "-P-cbou", kManualPath}, {{"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEY SCRIPTS", "ENVIRONMENT", "FILES",
                                "EXIT STATUS", "EXAMPLES"}) {
        EXPECT_NE(run.out.find("\n" + std::string(heading) + "\n"), std::string::npos) << heading;
    }
}

}  // namespace
}  // namespace kelvo
