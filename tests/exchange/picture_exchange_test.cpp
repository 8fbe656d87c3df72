// Pictures where the user's files meet the program: reading one the user chose, and carrying the
// pictures of a chat through its exports and back in through an import.
#include <gtest/gtest.h>

#include <map>

#include "exchange/export_text.h"
#include "exchange/exported_pictures.h"
#include "exchange/picture_file.h"
#include "store/chat_file.h"
#include "support/picture_bytes.h"
#include "support/temp_folder.h"
#include "text/base64.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// A picture's type is found from its bytes, whatever its name. The record holds the name, type,
// size in pixels, byte count and SHA-256 of the bytes.
TEST(PictureFile, PicturesAreKnownByTheirBytesAndMeasured) {
    TempFolder folder;
    struct Case {
        std::string name;
        std::string bytes;
        std::string type;
        std::uint32_t width;
        std::uint32_t height;
    };
    const std::vector<Case> cases = {
        {"cat.png", testing::png_picture(800, 600), "image/png", 800, 600},
        // Named as something else, known by its bytes all the same.
        {"photo.txt", testing::jpeg_picture(1024, 768), "image/jpeg", 1024, 768},
        {"anim", testing::gif_picture(320, 200), "image/gif", 320, 200},
        {"pic.webp", testing::webp_picture(4000, 3000), "image/webp", 4000, 3000},
    };
    for (const Case& c : cases) {
        testing::write_file(folder / c.name, c.bytes);
        EXPECT_TRUE(is_picture_file(folder / c.name)) << c.name;
        Result<PictureFile> file = read_picture_file(folder / c.name);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->picture, (Picture{c.name, c.type, c.width, c.height, c.bytes.size(), sha256_hex(c.bytes)}));
        EXPECT_EQ(file->bytes, c.bytes);
    }
    // Text named like a PNG, a missing path and a folder are each refused as pictures.
    testing::write_file(folder / "notes.png", "just text, named like a picture");
    EXPECT_FALSE(is_picture_file(folder / "notes.png"));
    EXPECT_FALSE(is_picture_file(folder / "missing.png"));
    EXPECT_FALSE(is_picture_file(folder.path()));
}

// Each refusal names the file's path and the reason. The checks look for the text from "/name"
// onward, since the temporary folder's path comes before it.
TEST(PictureFile, WhatCannotBeAttachedSaysWhy) {
    TempFolder folder;
    testing::write_file(folder / "cut.png", testing::png_picture(8, 8).substr(0, 20));
    // A small GIF followed by kPictureLimit padding bytes, so the message's size is the GIF's own
    // bytes plus the limit.
    testing::write_file(folder / "big.gif", testing::gif_picture(8, 8) + std::string(kPictureLimit, 'x'));
    ASSERT_EQ(::mkdir((folder / "dir.png").c_str(), 0700), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut.png", "/cut.png starts like a PNG picture, but its size in pixels cannot be read."},
        {"big.gif", "/big.gif is 20,000,050 bytes; a picture may be at most 20,000,000 bytes."},
        {"dir.png", "/dir.png is a folder, not a file."},
        {"gone.png", "Cannot open "},
    };
    for (const auto& [name, message] : cases) {
        Result<PictureFile> file = read_picture_file(folder / name);
        ASSERT_FALSE(file) << name;
        EXPECT_NE(file.error().find(message), std::string::npos) << file.error();
    }
}

// The cat is exported with a size shown in KB, and the dog with its byte count in B.
const std::string kExportedCat = testing::png_picture(800, 600, 120000);
const std::string kExportedDog = testing::jpeg_picture(20, 10);

// Builds the record that reading the bytes would give: the byte count and the hash come from the
// bytes themselves.
Picture exported_picture_of(const std::string& name, const std::string& type, const std::string& bytes, std::uint32_t width,
                   std::uint32_t height) {
    return Picture{name, type, width, height, bytes.size(), sha256_hex(bytes)};
}

// The first message has text with angle brackets and two pictures. The third has only the cat
// again, with empty text.
Chat exported_pets() {
    Chat chat = new_chat("2026-10-21T10:00:00");
    chat.id = "pets00000001";
    chat.title = "Pets";
    push(chat, Role::User, "Who <is> this?", "2026-10-21T10:24:00").pictures = {
        exported_picture_of("cat.png", "image/png", kExportedCat, 800, 600), exported_picture_of("dog.jpg", "image/jpeg", kExportedDog, 20, 10)};
    push(chat, Role::Assistant, "A cat and a dog.", "2026-10-21T10:25:00");
    push(chat, Role::User, "", "2026-10-21T10:26:00").pictures = {exported_picture_of("cat.png", "image/png", kExportedCat, 800, 600)};
    return chat;
}

// The dog's file is gone.
std::optional<std::string> exported_cat_only(const Picture& picture) {
    // Bytes are looked up by the picture's hash, as an export's picture reader. Any other hash
    // gives nullopt.
    if (picture.sha256 == sha256_hex(kExportedCat)) return kExportedCat;
    return std::nullopt;
}

// The reading layouts put one line per picture after the message text. The empty third message
// shows only its cat line. Width and height are joined by a multiplication sign.
TEST(PictureExports, ReadingLayoutsNameEachPictureOnALine) {
    const std::string cat = "Picture: cat.png 800\u00D7600 120 KB";
    const std::string dog = "Picture: dog.jpg 20\u00D710 " + std::to_string(kExportedDog.size()) + " B";
    EXPECT_EQ(markdown_export(exported_pets(), "now"),
              "# Pets\n\nExported now from Kelvo\n\n"
              "## You\n*2026-10-21T10:24:00*\n\nWho <is> this?\n\n" + cat + "\n\n" + dog + "\n\n"
              "## Assistant\n*2026-10-21T10:25:00*\n\nA cat and a dog.\n\n"
              "## You\n*2026-10-21T10:26:00*\n\n" + cat + "\n\n");
    // The plain-text separator is sixty dashes, as in the other exports.
    const std::string rule(60, '-');
    EXPECT_EQ(plain_text_export(exported_pets(), "now"),
              "Pets\nExported now\n" + rule + "\n[2026-10-21T10:24:00] You\nWho <is> this?\n" + cat + "\n" + dog + "\n" +
                  rule + "\n[2026-10-21T10:25:00] Assistant\nA cat and a dog.\n" + rule + "\n" +
                  "[2026-10-21T10:26:00] You\n" + cat + "\n" + rule + "\n");
}

TEST(PictureExports, TheHtmlPageShowsThePicturesInline) {
    // The cat's bytes are found by exported_cat_only, so it can be inlined. The dog's bytes are
    // not found.
    const std::string page = html_export(exported_pets(), "now", {}, exported_cat_only);
    const std::string cat_line = "Picture: cat.png 800\u00D7600 120 KB";
    // The inlined image is a Base64 data URI, and its picture line serves as both the alt and the
    // title text.
    const std::string cat_img = "<div class=\"picture\"><img src=\"data:image/png;base64," + base64_encode(kExportedCat) +
                                "\" alt=\"" + cat_line + "\" title=\"" + cat_line + "\"></div>\n";
    EXPECT_NE(page.find("<div class=\"text\">Who &lt;is&gt; this?</div>\n" + cat_img), std::string::npos);
    // Without its bytes, the dog shows as its line.
    EXPECT_NE(page.find(cat_img + "<div class=\"picture\">Picture: dog.jpg 20\u00D710 "), std::string::npos);
    // The picture style is added only when some message has pictures.
    EXPECT_NE(page.find(".picture img{"), std::string::npos);
    // A page without pictures has no style for them, as before.
    Chat plain = exported_pets();
    for (Message& message : plain.messages) message.pictures.clear();
    EXPECT_EQ(html_export(plain, "now").find(".picture"), std::string::npos);
}

// The chat-file export keeps the chat as it is and adds the bytes of each readable picture. An
// import can then take those bytes back, keyed by hash.
TEST(PictureExports, TheChatFileCarriesThePicturesAndTheImportTakesThemBack) {
    const Chat chat = exported_pets();
    const std::string text = export_text(chat, ExportFormat::ChatFile, "now", {}, exported_cat_only);
    // Read as a chat file, it is the chat.
    Result<Chat> back = read_chat(text, ChatReadOptions{std::nullopt, true, "now"});
    ASSERT_TRUE(back) << back.error();
    // The picture records come back the same, whether or not their bytes were carried.
    EXPECT_EQ(back->messages[0].pictures, chat.messages[0].pictures);
    EXPECT_EQ(back->messages[2].pictures, chat.messages[2].pictures);
    // Each picture that could be read carries its bytes; the dog, which could not, does not.
    EXPECT_NE(text.find("\"data\": \"data:image/png;base64," + base64_encode(kExportedCat) + "\""), std::string::npos);
    EXPECT_EQ(text.find("data:image/jpeg"), std::string::npos);
    // Only the cat's bytes are carried, keyed by its SHA-256.
    const std::map<std::string, std::string> carried = exported_picture_bytes(text);
    EXPECT_EQ(carried, (std::map<std::string, std::string>{{sha256_hex(kExportedCat), kExportedCat}}));
    // Written back as a chat file of the program's own, the data stays behind.
    EXPECT_EQ(write_chat(*back).find("\"data\""), std::string::npos);
    // Without pictures (or without a way to read them) the chat file is the chat file itself.
    EXPECT_EQ(export_text(chat, ExportFormat::ChatFile, "now"), write_chat(chat));
}

// exported_picture_bytes takes carried bytes only when they match the entry they sit in. The JSON
// is built by hand so that each case breaks one condition.
TEST(PictureExports, CarriedBytesThatAreNotThePictureNamedAreLeftOut) {
    const std::string sha = sha256_hex(kExportedDog);
    const auto file_with = [&](const std::string& type, const std::string& data) {
        return R"({"messages": [{"role": "user", "content": "", "pictures": [{"name": "d", "type": ")" + type +
               R"(", "width": 1, "height": 1, "bytes": 1, "sha256": ")" + sha + R"(", "data": ")" + data + R"("}]}]})";
    };
    // As a baseline, matching type, hash and bytes yield exactly one entry.
    EXPECT_EQ(exported_picture_bytes(file_with("image/jpeg", picture_data_uri("image/jpeg", kExportedDog))).size(), 1u);
    // Each case breaks one condition: bytes that do not hash to the entry's sha256, a URI type
    // other than the entry's, an entry type that differs from what the bytes are, data that is not
    // Base64, data that is not a data URI, or text that is not JSON.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"other bytes", file_with("image/jpeg", picture_data_uri("image/jpeg", kExportedDog + "x"))},
        {"the type differs from the entry's", file_with("image/jpeg", picture_data_uri("image/png", kExportedDog))},
        {"the entry's type is not the bytes' kind", file_with("image/png", picture_data_uri("image/png", kExportedDog))},
        {"not Base64", file_with("image/jpeg", "data:image/jpeg;base64,@@@@")},
        {"not a data URI", file_with("image/jpeg", "https://example.com/dog.jpg")},
        {"not JSON", "{"},
    };
    // A rejected entry is left out silently, so each case gives an empty map rather than an error.
    for (const auto& [what, text] : cases) EXPECT_TRUE(exported_picture_bytes(text).empty()) << what;
}

}  // namespace
}  // namespace kelvo
