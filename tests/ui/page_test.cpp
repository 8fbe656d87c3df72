/*
 * Checks parse_start_page, which reads a start page by number, name or short name, ignoring case
 * and surrounding spaces. A nullopt result means unknown text. A choice without a page means the
 * splash screen, and the known flag keeps the two cases apart.
 */
#include <gtest/gtest.h>

#include "ui/page.h"

namespace kelvo {
namespace {

TEST(StartPage, NamesNumbersAndShortNames) {
    struct Case {
        std::string text;
        std::optional<Page> page;  // nullopt: splash
        bool known = true;
    };
    const std::vector<Case> cases = {
        {"2", Page::Sessions},      {"Sess", Page::Sessions},   {"SESSIONS", Page::Sessions},
        {" chat ", Page::Chat},     {"0", Page::Settings},      {"cfg", Page::Settings},
        {"model", Page::Models},    {"sum", Page::Summary},     {"chk", Page::Checks},
        {"serv", Page::Servers},    {"splash", std::nullopt},   {"SPLASH", std::nullopt},
        {"7", Page::Tools},         {"mcp", Page::Tools},      {"Tools", Page::Tools},
        {"8", std::nullopt, false}, {"", std::nullopt, false},  {"se", std::nullopt, false},
        {"12", std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::optional<StartPageChoice> choice = parse_start_page(c.text);
        ASSERT_EQ(choice.has_value(), c.known) << c.text;
        if (choice) {
            EXPECT_EQ(choice->page, c.page) << c.text;
        }
    }
}

}  // namespace
}  // namespace kelvo
