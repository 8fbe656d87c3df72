// Pictures in the built program, read off the page a dump prints: attaching one, sending it to
// servers of both dialects that check its bytes, a model that cannot see, and a picture whose
// file is gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/picture_bytes.h"
#include "support/picture_model_server.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

using testing::PictureModelServer;

// Each instance owns a temporary home holding a data file with one server, "lab", made active, and
// cat.png beside it. Members start in declaration order, so home must stay above data_file, which
// is built from it.
struct PictureHome {
    testing::TempFolder home;
    std::string data_file = home / "kelvo.json";
    // The picture's own bytes, kept so a test can compare them with what a server received.
    const std::string cat = testing::png_picture(800, 600, 118000);

    // The url and api are pasted into the JSON unescaped, so neither may contain a quote.
    explicit PictureHome(const std::string& url, const std::string& api = "ollama") {
        testing::write_file(data_file, "{\"servers\": [{\"id\": \"lab\", \"name\": \"Lab\", \"api\": \"" + api +
                                           "\", \"url\": \"" + url + "\", \"model\": \"m\"}], \"active_server\": \"lab\"}");
        // Written into the home folder because dump runs the program from there, so "/attach
        // cat.png" finds it by its relative name.
        testing::write_file(home / "cat.png", cat);
    }
    // Each call is a fresh run of the binary with this key script and start page. Its printed page
    // comes back in out, and nothing is kept between calls except files in the home.
    testing::ProgramRun dump(const std::string& keys, const std::string& page = "chat") const {
        testing::ProgramSetup setup = testing::private_home_setup(home.path());
        setup.working_directory = home.path();
        return testing::run_kelvo_binary({"-d", "-n", "-s", "100x30", "-p", page, "-k", keys, data_file}, setup);
    }
};

// The line the conversation shows for the sent picture: name, width×height and size in KB.
const std::string kCatLine = "Picture: cat.png 800\u00D7600 118 KB";

TEST(PicturesDump, AttachingShowsThePictureWithItsSizes) {
    // No message is sent here, so the server address is never asked for anything.
    PictureHome home("http://127.0.0.1:9");
    // In a key script "\\s" stands for a space, so "/attach\\scat.png" is typed as "/attach
    // cat.png".
    const testing::ProgramRun run = home.dump("i text:/attach\\scat.png Enter");
    ASSERT_EQ(run.status, 0) << run.err;
    testing::expect_texts(run.out, {"Attached cat.png (800\u00D7600). It goes with your next message.",
                                    "Attached: cat.png 800\u00D7600 118 KB"});
    // The browser attaches pictures too, known by their bytes whatever their name.
    std::filesystem::rename(home.home / "cat.png", home.home / "cat.data");
    const testing::ProgramRun browsed = home.dump("a text:cat.data Enter");
    // The last list holds texts that must not appear, so a picture named .data must not be taken
    // for a binary file.
    testing::expect_texts(browsed.out, {"Attached: cat.data 800\u00D7600 118 KB"}, {"binary"});
}

TEST(PicturesDump, BothDialectsGetThePictureAndTheConversationNamesIt) {
    for (const std::string api : {"ollama", "openai"}) {
        SCOPED_TRACE(api);
        // A server that takes pictures, given the bytes it should receive.
        PictureModelServer server(PictureModelServer::Kind::Sees, {testing::png_picture(800, 600, 118000)});
        PictureHome home(server.url(), api);
        const testing::ProgramRun run =
            home.dump("i text:/attach\\scat.png Enter text:What\\sis\\sthis? Enter wait");
        ASSERT_EQ(run.status, 0) << run.err;
        // "Attached:" must be gone, because sending moves the picture out of the message box and
        // into the conversation line.
        testing::expect_texts(run.out, {"What is this?", kCatLine, PictureModelServer::answer_text(1, 1), "Done in"},
                              {"Attached:"});
        const std::vector<testing::ReceivedChat> chats = server.chats();
        ASSERT_EQ(chats.size(), 1u);
        // Exactly the attached bytes reached the server, once.
        EXPECT_EQ(chats[0].pictures, std::vector<std::string>{home.cat});
        // A dump writes nothing: the picture was kept in memory for the reply.
        EXPECT_FALSE(std::filesystem::exists(home.home / "sessions"));
    }
}

TEST(PicturesDump, AModelThatCannotSeeSaysSo) {
    PictureModelServer server(PictureModelServer::Kind::RefusesPictures, {});
    PictureHome home(server.url());
    const testing::ProgramRun run = home.dump("i text:/attach\\scat.png Enter text:Look Enter wait");
    ASSERT_EQ(run.status, 0) << run.err;
    // The refusal is shown in plain words instead of the general failure, and the picture line
    // still stays in the conversation.
    testing::expect_texts(run.out, {"This model does not take pictures.", kCatLine}, {"Request failed"});
}

TEST(PicturesDump, AMissingPictureIsOnTheChecksPageAndTheMessageGoesWithoutIt) {
    PictureModelServer server(PictureModelServer::Kind::Sees, {});
    PictureHome home(server.url());
    // The saved chat names the picture only by this hash. No pets1.files folder is made, so the
    // picture cannot be found.
    const std::string sha = sha256_hex(home.cat);
    std::filesystem::create_directories(home.home / "sessions");
    testing::write_file(home.home / "sessions/pets1.json", R"({
  "version": 1, "id": "pets1", "title": "Pets", "created": "2026-10-20T09:00:00", "updated": "2026-10-20T09:01:00",
  "server": "lab", "model": "m",
  "messages": [
    {"role": "user", "content": "Who is this?", "time": "2026-10-20T09:00:00",
     "pictures": [{"name": "cat.png", "type": "image/png", "width": 800, "height": 600, "bytes": 118033, "sha256": ")" +
                                                           sha + R"("}]},
    {"role": "assistant", "content": "A cat.", "time": "2026-10-20T09:01:00", "model": "m", "server": "lab"}
  ]
}
)");
    // The chat's pictures are looked for once it is open.
    const testing::ProgramRun checks = home.dump("Enter 6", "sessions");
    ASSERT_EQ(checks.status, 0) << checks.err;
    // The notice names the chat by its title and the place looked in: the folder beside the chat
    // file plus the start of the hash. Only its first 20 hex digits are matched.
    testing::expect_texts(checks.out, {"A picture is missing: cat.png", "\"Pets\" names it, but",
                                       "pets1.files/" + sha.substr(0, 20)});

    // Enter opens the saved chat, then a new message is typed and sent in it.
    const testing::ProgramRun run = home.dump("Enter i text:Still\\sthere? Enter wait", "sessions");
    ASSERT_EQ(run.status, 0) << run.err;
    // The earlier picture line still shows, and a notice explains that the new message was sent
    // without the file.
    testing::expect_texts(run.out, {kCatLine, PictureModelServer::answer_text(0, 0),
                                    "cat.png is missing, so the message went without it."});
    const std::vector<testing::ReceivedChat> chats = server.chats();
    ASSERT_EQ(chats.size(), 1u);
    // No picture bytes were sent, yet the body still carries the earlier user text, so the history
    // went without its picture.
    EXPECT_TRUE(chats[0].pictures.empty());
    EXPECT_NE(chats[0].body.find("\"content\":\"Who is this?\""), std::string::npos) << chats[0].body;
}

}  // namespace
}  // namespace kelvo
