/*
 * Checks look_by_name, which accepts names and aliases in any case with surrounding Unicode white
 * space but rejects near misses, such as a space in place of the hyphen. Also checks
 * look_name_list, which gives the canonical names in look order.
 */
#include <gtest/gtest.h>

#include "ui/look_names.h"

namespace kelvo {
namespace {

TEST(LookNames, NamesAliasesCaseAndSpace) {
    struct Case {
        std::string text;
        std::optional<int> look;
    };
    const std::vector<Case> cases = {
        {"full", 0},          {"WINTER", 2},          {" blue ", 1},       {"\tteal\n", 1},
        {"light", 14},        {"Paper", 14},          {"dark", 13},        {"classic-dark", 13},
        {"CLASSIC-LIGHT", 14}, {"\u3000amber\u00a0", 12}, {"", std::nullopt}, {"blueish", std::nullopt},
        {"classic dark", std::nullopt}, {"colour", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(look_by_name(c.text), c.look) << c.text;
    EXPECT_EQ(look_name_list(),
              "full, teal, winter, harbor, dusk, wendle, spring, autumn, ember, samhain, white, green, amber, "
              "classic-dark, classic-light");
}

}  // namespace
}  // namespace kelvo
