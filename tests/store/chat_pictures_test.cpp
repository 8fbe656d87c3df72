// The pictures of a chat: named in the chat file, kept beside it in the chat's own folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "store/chat_file.h"
#include "store/chat_store.h"
#include "support/picture_bytes.h"
#include "support/temp_folder.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

using testing::TempFolder;

// The same time is used for the message times and as the time given to the reader.
const std::string kPicturesNow = "2026-10-21T10:24:00";

// Builds the metadata a message stores for a picture: its byte count and the SHA-256 hex of its
// content, with no bytes of its own.
Picture stored_picture_of(const std::string& name, const std::string& bytes, std::uint32_t width, std::uint32_t height) {
    Picture picture;
    picture.name = name;
    picture.type = "image/png";
    picture.width = width;
    picture.height = height;
    picture.bytes = bytes.size();
    picture.sha256 = sha256_hex(bytes);
    return picture;
}

// Two PNGs with different sizes and content, so their hashes and their stored file names differ.
const std::string kStoredCat = testing::png_picture(800, 600);
const std::string kStoredDog = testing::png_picture(20, 10, 77);

// The user message names both pictures; the assistant's reply names none, so it must read back
// with an empty list.
Chat stored_pets_chat(const std::string& id) {
    Chat chat = new_chat("2026-01-01T00:00:00");
    chat.id = id;
    chat.title = "Pets";
    push(chat, Role::User, "Who is this?", kPicturesNow).pictures = {stored_picture_of("cat.png", kStoredCat, 800, 600),
                                                              stored_picture_of("dog.png", kStoredDog, 20, 10)};
    push(chat, Role::Assistant, "A cat and a dog.", kPicturesNow);
    return chat;
}

TEST(ChatPictures, TheMessageNamesItsPicturesAndReadsThemBack) {
    const Chat chat = stored_pets_chat("pets1");
    const std::string text = write_chat(chat);
    // The expected text for the cat: a "pictures" list written straight after the message's "time"
    // member, with fields in this order and with this indentation.
    const std::string entry = "      \"pictures\": [\n"
                              "        {\n"
                              "          \"name\": \"cat.png\",\n"
                              "          \"type\": \"image/png\",\n"
                              "          \"width\": 800,\n"
                              "          \"height\": 600,\n"
                              "          \"bytes\": " + std::to_string(kStoredCat.size()) + ",\n"
                              "          \"sha256\": \"" + sha256_hex(kStoredCat) + "\"\n"
                              "        },\n";
    EXPECT_NE(text.find("\"time\": \"" + kPicturesNow + "\",\n" + entry), std::string::npos) << text;
    Result<Chat> back = read_chat(text, ChatReadOptions{"pets1", false, kPicturesNow});
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->messages[0].pictures, chat.messages[0].pictures);
    EXPECT_TRUE(back->messages[1].pictures.empty());
    // Written again from what was read, byte for byte.
    EXPECT_EQ(write_chat(*back), text);
}

TEST(ChatPictures, AMalformedPicturesMemberIsKeptAsItWas) {
    const std::string sha = sha256_hex(kStoredCat);
    const std::string good = R"({"name": "cat.png", "type": "image/png", "width": 8, "height": 6, "bytes": 10, "sha256": ")" + sha + "\"}";
    // Each member is rejected in a different way: not a list, an entry that is not an object, an
    // image/bmp type, a zero or fractional width, negative bytes, a hash that is no hex, and a
    // missing name.
    const std::vector<std::string> members = {
        "\"a list, it is not\"",
        "[" + good + ", 5]",
        R"([{"name": "cat.png", "type": "image/bmp", "width": 8, "height": 6, "bytes": 10, "sha256": ")" + sha + "\"}]",
        R"([{"name": "cat.png", "type": "image/png", "width": 0, "height": 6, "bytes": 10, "sha256": ")" + sha + "\"}]",
        R"([{"name": "cat.png", "type": "image/png", "width": 8.5, "height": 6, "bytes": 10, "sha256": ")" + sha + "\"}]",
        R"([{"name": "cat.png", "type": "image/png", "width": 8, "height": 6, "bytes": -1, "sha256": ")" + sha + "\"}]",
        R"([{"name": "cat.png", "type": "image/png", "width": 8, "height": 6, "bytes": 10, "sha256": "../../x.json"}])",
        R"([{"type": "image/png", "width": 8, "height": 6, "bytes": 10, "sha256": ")" + sha + "\"}]",
    };
    for (const std::string& member : members) {
        const std::string text = "{\n  \"messages\": [\n    {\n      \"role\": \"user\",\n      \"content\": \"hi\",\n"
                                 "      \"time\": \"" + kPicturesNow + "\",\n      \"pictures\": " + member + "\n    }\n  ]\n}\n";
        Result<Chat> chat = read_chat(text, ChatReadOptions{"x1", false, kPicturesNow});
        ASSERT_TRUE(chat) << member << ": " << chat.error();
        // A bad member does not fail the chat; the message is read with no pictures.
        EXPECT_TRUE(chat->messages[0].pictures.empty()) << member;
        const std::string written = write_chat(*chat);
        const JsonParseResult again = parse(written);
        ASSERT_TRUE(again) << written;
        // Written again, the member is the same JSON as before, compared as parsed values, so the
        // chat loses no data it could not read.
        EXPECT_EQ(*get(get(*again, "messages")->as_array()[0], "pictures"), *parse(member)) << written;
    }
}

TEST(ChatPictures, KeptOnceBesideTheChatPrivatelyAndDeletedWithIt) {
    TempFolder folder;
    // The last flag lets this store write files; the next test passes false and keeps pictures
    // only in memory.
    ChatStore store(folder.path(), true, true);
    const Chat chat = stored_pets_chat("pets1");
    const Picture& cat = chat.messages[0].pictures[0];
    ASSERT_TRUE(store.keep_picture("pets1", cat, kStoredCat));
    ASSERT_TRUE(store.save(chat));
    // A picture is kept as "<id>.files/<sha256>.png" beside the chat, so its name comes from its
    // content and not from "cat.png".
    const std::string path = folder / ("pets1.files/" + sha256_hex(kStoredCat) + ".png");
    EXPECT_EQ(store.picture_path("pets1", cat), path);
    EXPECT_EQ(testing::read_file(path), kStoredCat);
    // The folder is private to its owner (0700) and so is the picture (0600).
    EXPECT_EQ(testing::mode_of(folder / "pets1.files"), 0700);
    EXPECT_EQ(testing::mode_of(path), 0600);
    EXPECT_EQ(store.picture_bytes("pets1", cat), kStoredCat);
    // A picture kept on disk is not also held in memory.
    EXPECT_EQ(store.picture_in_memory("pets1", cat), nullptr);

    // The same picture again is not written again.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(store.keep_picture("pets1", cat, kStoredCat));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Keeping the same picture again leaves the file in place, since its inode is unchanged.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // The dog was never kept: it, and only it, is missing. The folder is no chat to list.
    EXPECT_EQ(store.missing_pictures(chat),
              (std::vector<MissingPicture>{
                  {"pets1", "Pets", "dog.png", folder / ("pets1.files/" + sha256_hex(kStoredDog) + ".png")}}));
    // The listing shows the pets1.files folder neither as a chat nor as an unreadable file.
    const ChatListing listing = store.list(kPicturesNow);
    ASSERT_EQ(listing.chats.size(), 1u);
    EXPECT_TRUE(listing.unreadable.empty());

    ASSERT_TRUE(store.remove("pets1"));
    // Removing the chat also removes its picture folder (mode_of gives -1) and leaves the folder
    // empty.
    EXPECT_EQ(testing::mode_of(folder / "pets1.files"), -1);
    EXPECT_TRUE(testing::names_in(folder.path()).empty());
}

TEST(ChatPictures, ARunThatWritesNoFilesKeepsThemInMemory) {
    TempFolder folder;
    ChatStore store(folder.path(), true, false);
    const Chat chat = stored_pets_chat("pets1");
    const Picture& cat = chat.messages[0].pictures[0];
    ASSERT_TRUE(store.keep_picture("pets1", cat, kStoredCat));
    ASSERT_TRUE(store.save(chat));
    // With writing off, neither the chat nor its picture reaches the disk.
    EXPECT_TRUE(testing::names_in(folder.path()).empty());
    ASSERT_NE(store.picture_in_memory("pets1", cat), nullptr);
    EXPECT_EQ(*store.picture_in_memory("pets1", cat), kStoredCat);
    EXPECT_TRUE(store.has_picture("pets1", cat));
    // Only the picture that was kept counts: the dog is absent and shows as the one missing
    // picture.
    EXPECT_FALSE(store.has_picture("pets1", chat.messages[0].pictures[1]));
    EXPECT_EQ(store.missing_pictures(chat).size(), 1u);
    ASSERT_TRUE(store.remove("pets1"));
    // Removing the chat also drops its pictures from memory.
    EXPECT_EQ(store.picture_in_memory("pets1", cat), nullptr);
}

}  // namespace
}  // namespace kelvo
