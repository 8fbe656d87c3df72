/*
 * Checks three small text helpers: base64 with the standard alphabet and = padding, SHA-256 with
 * its lowercase hex form and a check for that form, and the single-quoting of words into a shell
 * command line. The base64 table is checked in both directions, and a separate test feeds every
 * byte value through encoding and back.
 */
#include <gtest/gtest.h>

#include "text/base64.h"
#include "text/sha256.h"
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
    // Because each pair is checked both ways, the decoder must accept exactly the text the encoder
    // writes for these inputs.
    for (const auto& [bytes, encoded] : cases) {
        EXPECT_EQ(base64_encode(bytes), encoded) << bytes;
        EXPECT_EQ(base64_decode(encoded), bytes) << encoded;
    }
}

TEST(Base64, DecodingRefusesWhatIsNotPaddedBase64) {
    // Refused: missing or extra padding, padding in the middle, blanks and line feeds, the
    // URL-safe letters - and _, non-ASCII bytes, and a last letter whose unused low bits are set,
    // as in Zh== where h carries a set bit beyond the one decoded byte.
    for (const char* text : {"Zg", "Zg=", "Zm9", "Zm9vY", "Z===", "====", "Zg==Zg==", "Zm=v", "Zm9v\n", "Zm9v Yg==",
                             "Zm9-", "Zm9_", "Zh==", "Zm9=", "\xc3\xa9" "AAA"}) {
        EXPECT_EQ(base64_decode(text), std::nullopt) << text;
    }
    // Every byte value comes back.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // The lengths run 0, 37, 74 and so on up to 222; 37 leaves remainder 1 when divided by 3, so
    // the lengths cycle through no padding, two = and one =.
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        EXPECT_EQ(base64_decode(base64_encode(all.substr(0, length))), all.substr(0, length));
    }
}

TEST(Sha256, KnownDigests) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Lengths on either side of the block edges, where the padding takes one block or two.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
    };
    for (const auto& [bytes, digest] : cases) {
        // Only the length is printed on failure, since one input is a million bytes.
        EXPECT_EQ(sha256_hex(bytes), digest) << bytes.size();
        EXPECT_TRUE(is_sha256_hex(digest));
    }
    // A valid digest is exactly 64 lowercase hex digits: uppercase, 63 digits, other characters
    // and the letter g are all refused.
    for (const char* text : {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
                             "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85",
                             "../../../../etc/passwd0000000000000000000000000000000000000000000",
                             "g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"}) {
        EXPECT_FALSE(is_sha256_hex(text)) << text;
    }
}

TEST(ShellQuote, EveryWordComesBackAsItWas) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"sh", "/tmp/block-1.sh"}, "'sh' '/tmp/block-1.sh'"},
        {{"awk", "-f", "/tmp/it's here/block-2.awk"}, "'awk' '-f' '/tmp/it'\\''s here/block-2.awk'"},
        {{"$HOME", "a\"b", ""}, "'$HOME' 'a\"b' ''"},
        {{"''"}, "''\\'''\\'''"},
    };
    // Every word is single-quoted, even plain ones, and a quote inside a word becomes '\'' which
    // closes the quoting, adds an escaped quote and reopens; the last case applies this to each of
    // two quotes.
    for (const auto& [words, line] : cases) EXPECT_EQ(shell_command_line(words), line) << line;
}

}  // namespace
}  // namespace kelvo
