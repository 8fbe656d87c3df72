#include <gtest/gtest.h>

#include "text/base64.h"
#include "text/shell_quote.h"

namespace kelvo {
namespace {

TEST(Base64, TheStandardAlphabetWithPadding) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // The test vectors of RFC 4648.
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // The last two letters of the alphabet, and bytes past 127 read unsigned.
        {"\xfb\xff\xbf", "+/+/"},
        {"\xff\xfe", "//4="},
        {std::string("a\0b", 3), "YQBi"},
        {"é\n", "w6kK"},
    };
    for (const auto& [bytes, encoded] : cases) EXPECT_EQ(base64_encode(bytes), encoded) << bytes;
}

TEST(ShellQuote, EveryWordComesBackAsItWas) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"sh", "/tmp/block-1.sh"}, "'sh' '/tmp/block-1.sh'"},
        {{"awk", "-f", "/tmp/it's here/block-2.awk"}, "'awk' '-f' '/tmp/it'\\''s here/block-2.awk'"},
        {{"$HOME", "a\"b", ""}, "'$HOME' 'a\"b' ''"},
        {{"''"}, "''\\'''\\'''"},
    };
    for (const auto& [words, line] : cases) EXPECT_EQ(shell_command_line(words), line) << line;
}

}  // namespace
}  // namespace kelvo
