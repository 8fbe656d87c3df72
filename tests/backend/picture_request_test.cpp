// Pictures on their way to a model: read on the job's side, in each dialect's words, checked
// byte for byte by loopback servers, and a model that cannot see refusing them.
#include <gtest/gtest.h>

#include "backend/picture_loading.h"
#include "backend/picture_refusal.h"
#include "backend/request_body.h"
#include "backend/tool_refusal.h"
#include "backend_test_support.h"
#include "store/picture.h"
#include "support/picture_bytes.h"
#include "support/picture_model_server.h"
#include "support/temp_folder.h"
#include "text/base64.h"

namespace kelvo {
namespace {

using testing::PictureModelServer;

// Builds a picture that is already loaded: its base64 holds the bytes and it has no path, so the
// body writers can send it as it is.
SentPicture loaded_picture(const std::string& type, const std::string& bytes) {
    SentPicture picture;
    picture.name = "p";
    picture.type = type;
    picture.base64 = base64_encode(bytes);
    return picture;
}

ChatMessage user_message_with(std::string text, std::vector<SentPicture> pictures) {
    ChatMessage message("user", std::move(text));
    message.pictures = std::move(pictures);
    return message;
}

TEST(PictureRequestBody, EachDialectCarriesThePicturesAndAChatWithoutIsSentAsBefore) {
    const std::vector<ChatMessage> plain = {{"system", "Be brief."}, {"user", "What is this?"}};
    const std::vector<ChatMessage> two = {{"system", "Be brief."},
                                          user_message_with("What is this?", {loaded_picture("image/png", "PNGBYTES"),
                                                                      loaded_picture("image/jpeg", "JPG")})};
    const std::vector<ChatMessage> no_text = {user_message_with("", {loaded_picture("image/gif", "GIF")})};
    // A picture that was never loaded is not sent, and leaves the message as it was.
    SentPicture unread;
    unread.name = "cat.png";
    unread.type = "image/png";
    unread.path = "/nowhere/cat.png";
    const std::vector<ChatMessage> unloaded = {{"system", "Be brief."}, user_message_with("What is this?", {unread})};
    struct Case {
        const char* what;
        ApiKind api;
        std::vector<ChatMessage> messages;
        std::string body;
    };
    // openai_tail shows that OpenAI defaults ask for usage through stream_options, while Ollama
    // nests temperature and top_p under options.
    const std::string openai_tail = R"(,"stream":true,"stream_options":{"include_usage":true},"temperature":0.7,"top_p":1})";
    const std::string ollama_tail = R"(,"stream":true,"options":{"temperature":0.7,"top_p":1}})";
    const std::string plain_messages =
        R"({"model":"m","messages":[{"role":"system","content":"Be brief."},{"role":"user","content":"What is this?"}])";
    // OpenAI turns content into an array of parts: the text first (left out when it is empty),
    // then each picture as a data URL with its type. Ollama keeps content a string, even an empty
    // one, and lists the bare base64, for example "PNGBYTES" as UE5HQllURVM=, in images.
    const std::vector<Case> cases = {
        {"OpenAI without pictures", ApiKind::OpenAI, plain, plain_messages + openai_tail},
        {"Ollama without pictures", ApiKind::Ollama, plain, plain_messages + ollama_tail},
        {"OpenAI, a picture not loaded", ApiKind::OpenAI, unloaded, plain_messages + openai_tail},
        {"Ollama, a picture not loaded", ApiKind::Ollama, unloaded, plain_messages + ollama_tail},
        {"OpenAI with two pictures", ApiKind::OpenAI, two,
         R"({"model":"m","messages":[{"role":"system","content":"Be brief."},{"role":"user","content":[)"
         R"({"type":"text","text":"What is this?"},)"
         R"({"type":"image_url","image_url":{"url":"data:image/png;base64,UE5HQllURVM="}},)"
         R"({"type":"image_url","image_url":{"url":"data:image/jpeg;base64,SlBH"}}]}])" + openai_tail},
        {"Ollama with two pictures", ApiKind::Ollama, two,
         R"({"model":"m","messages":[{"role":"system","content":"Be brief."},)"
         R"({"role":"user","content":"What is this?","images":["UE5HQllURVM=","SlBH"]}])" + ollama_tail},
        {"OpenAI, a picture without text", ApiKind::OpenAI, no_text,
         R"({"model":"m","messages":[{"role":"user","content":[)"
         R"({"type":"image_url","image_url":{"url":"data:image/gif;base64,R0lG"}}]}])" + openai_tail},
        {"Ollama, a picture without text", ApiKind::Ollama, no_text,
         R"({"model":"m","messages":[{"role":"user","content":"","images":["R0lG"]}])" + ollama_tail},
    };
    // RequestOptions{} gives temperature 0.7 and top_p 1 in every expected body.
    for (const Case& c : cases) EXPECT_EQ(chat_request_body(c.api, "m", c.messages, RequestOptions{}), c.body) << c.what;
}

TEST(PictureLoading, PicturesAreReadFromMemoryOrTheirFilesAndMissingOnesTakenOff) {
    testing::TempFolder folder;
    const std::string cat = testing::png_picture(8, 6);
    testing::write_file(folder / "cat.png", cat);
    const std::string dog = testing::gif_picture(3, 3);
    SentPicture from_file;
    from_file.name = "cat.png";
    from_file.path = folder / "cat.png";
    SentPicture from_memory;
    from_memory.name = "dog.gif";
    from_memory.path = folder / "never-written.gif";
    // from_memory's path is never written, so its bytes can only come from held.
    from_memory.held = std::make_shared<const std::string>(dog);
    SentPicture gone;
    gone.name = "gone.png";
    gone.path = folder / "gone.png";
    SentPicture too_big;
    too_big.name = "big.png";
    too_big.path = folder / "big.png";
    // too_big is a valid PNG followed by kPictureLimit extra bytes, so it is over the limit. It
    // must be reported and dropped just like the file that does not exist.
    testing::write_file(too_big.path, cat + std::string(kPictureLimit, 'x'));
    std::vector<ChatMessage> messages = {user_message_with("one", {from_file, gone}), {"assistant", "ok"},
                                         user_message_with("two", {too_big, from_memory})};
    // Before loading, no picture has base64, so the chat does not count as carrying pictures.
    EXPECT_FALSE(carries_pictures(messages));

    // load_pictures reports the name and path of each picture it could not take, in message order,
    // and removes those pictures, so each user message is left with one.
    const std::vector<PictureNotFound> missing = load_pictures(messages);
    EXPECT_EQ(missing, (std::vector<PictureNotFound>{{"gone.png", folder / "gone.png"}, {"big.png", folder / "big.png"}}));
    ASSERT_EQ(messages[0].pictures.size(), 1u);
    EXPECT_EQ(base64_decode(messages[0].pictures[0].base64), cat);
    ASSERT_EQ(messages[2].pictures.size(), 1u);
    EXPECT_EQ(base64_decode(messages[2].pictures[0].base64), dog);
    EXPECT_EQ(messages[2].pictures[0].held, nullptr);  // the bytes are not kept twice
    EXPECT_TRUE(carries_pictures(messages));
}

// Only status 400 with a message about vision or images (matched even as "Image") counts as a
// refusal. A 500 about vision, a 400 about something else and a failure with no status do not.
TEST(PictureRefusal, OnlyA400AboutImagesOrVisionIsARefusal) {
    EXPECT_TRUE(refuses_pictures({"Server answered HTTP 400: llama3.2 does not support vision", 400}));
    EXPECT_TRUE(refuses_pictures({"Server answered HTTP 400: This model does not accept Image inputs.", 400}));
    EXPECT_FALSE(refuses_pictures({"Server answered HTTP 500: vision module crashed", 500}));
    EXPECT_FALSE(refuses_pictures({"Server answered HTTP 400: bad temperature", 400}));
    EXPECT_FALSE(refuses_pictures({"Cannot connect to the server.", std::nullopt}));
}

struct PicturesToSend {
    std::vector<ChatMessage> messages;
    std::vector<std::string> expected;
};

// Two user messages with pictures of three kinds, read from files as the job reads them.
PicturesToSend pictures_to_send(const testing::TempFolder& folder) {
    PicturesToSend chat;
    // expected is in the same order as files and as the pictures appear across the two user
    // messages, which is the order the server is checked to receive them.
    chat.expected = {testing::png_picture(800, 600, 3000), testing::jpeg_picture(64, 48), testing::webp_picture(5, 7)};
    const std::vector<std::pair<std::string, std::string>> files = {
        {"cat.png", "image/png"}, {"dog.jpg", "image/jpeg"}, {"fox.webp", "image/webp"}};
    std::vector<SentPicture> pictures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        testing::write_file(folder / files[i].first, chat.expected[i]);
        SentPicture picture;
        picture.name = files[i].first;
        picture.type = files[i].second;
        picture.path = folder / files[i].first;
        pictures.push_back(std::move(picture));
    }
    chat.messages = {user_message_with("Look at these.", {pictures[0], pictures[1]}), {"assistant", "Two animals."},
                     user_message_with("And this?", {pictures[2]})};
    return chat;
}

// Loads the pictures, then sends through HttpBackend with a fresh cancel handle, appending each
// streamed piece to *text. On failure it sets *failure and returns an empty ReplyEnd. On success
// *failure is left untouched.
ReplyEnd send_with_pictures(const std::string& url, ApiKind api, bool stream, std::vector<ChatMessage> messages,
                 RequestError* failure, std::string* text, const std::vector<ToolOffer>& tools = {}) {
    load_pictures(messages);
    RequestOptions options;
    options.stream = stream;
    auto sent = HttpBackend().send_chat_tools(testing::server_for(url, api), "m", messages, tools, options,
                                              std::make_shared<CancelHandle>(),
                                              [&](std::string_view piece) { *text += piece; }, ignore_pieces());
    if (!sent) {
        *failure = sent.failure();
        return {};
    }
    return *sent;
}

TEST(PictureServers, EveryDialectGetsThePicturesOfTheWholeChatByteForByte) {
    testing::TempFolder folder;
    const PicturesToSend chat = pictures_to_send(folder);
    struct Case {
        const char* what;
        ApiKind api;
        bool stream;
    };
    // Every pairing of dialect and streaming must deliver all three pictures from both user
    // messages in a single request.
    for (const Case& c : {Case{"OpenAI, streamed", ApiKind::OpenAI, true}, Case{"OpenAI, whole", ApiKind::OpenAI, false},
                          Case{"Ollama, streamed", ApiKind::Ollama, true}, Case{"Ollama, whole", ApiKind::Ollama, false}}) {
        SCOPED_TRACE(c.what);
        PictureModelServer server(PictureModelServer::Kind::Sees, chat.expected);
        RequestError failure;
        std::string text;
        send_with_pictures(server.url(), c.api, c.stream, chat.messages, &failure, &text);
        EXPECT_EQ(failure.message, "");
        EXPECT_EQ(text, PictureModelServer::answer_text(3, 3));
        const std::vector<testing::ReceivedChat> received = server.chats();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_TRUE(received[0].well_formed);
        EXPECT_EQ(received[0].pictures, chat.expected);
        // Only the OpenAI body carries a type with each picture, inside its data URL, so the types
        // are checked only for that dialect.
        if (c.api == ApiKind::OpenAI) {
            EXPECT_EQ(received[0].types, (std::vector<std::string>{"image/png", "image/jpeg", "image/webp"}));
        }
    }
}

TEST(PictureServers, AModelThatCannotSeeIsNamedSoOnlyWhenPicturesWent) {
    testing::TempFolder folder;
    const PicturesToSend chat = pictures_to_send(folder);
    for (const ApiKind api : {ApiKind::OpenAI, ApiKind::Ollama}) {
        PictureModelServer server(PictureModelServer::Kind::RefusesPictures, chat.expected);
        RequestError failure;
        std::string text;
        send_with_pictures(server.url(), api, true, chat.messages, &failure, &text);
        // The refusing server must be reported as kModelTakesNoPictures with status 400.
        EXPECT_EQ(failure, (RequestError{kModelTakesNoPictures, 400}));

        // Offered tools too, the pictures are what it refused.
        const ToolOffer tool{.name = "a__b", .description = "", .parameters = JsonValue::object()};
        // failure is reset because send_with_pictures writes it only when a send fails, so an old
        // error would otherwise remain.
        failure = RequestError{};
        send_with_pictures(server.url(), api, true, chat.messages, &failure, &text, {tool});
        EXPECT_EQ(failure, (RequestError{kModelTakesNoPictures, 400}));

        // Without pictures the same server answers.
        failure = RequestError{};
        text.clear();
        send_with_pictures(server.url(), api, true, {{"user", "hello"}}, &failure, &text);
        EXPECT_EQ(failure.message, "");
        EXPECT_EQ(text, PictureModelServer::answer_text(0, 0));
    }
    // Pictures whose files are gone are not sent, so a refusal about them cannot come.
    PictureModelServer server(PictureModelServer::Kind::RefusesPictures, {});
    std::vector<ChatMessage> messages = chat.messages;
    for (ChatMessage& message : messages) {
        // Appending ".gone" makes every path point to a missing file, so load_pictures drops all
        // the pictures and the request goes without any.
        for (SentPicture& picture : message.pictures) picture.path += ".gone";
    }
    RequestError failure;
    std::string text;
    send_with_pictures(server.url(), ApiKind::Ollama, true, messages, &failure, &text);
    EXPECT_EQ(failure.message, "");
    EXPECT_EQ(text, PictureModelServer::answer_text(0, 0));
}

}  // namespace
}  // namespace kelvo
