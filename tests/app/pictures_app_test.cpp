// Pictures in a live run over a private folder: attached, kept beside the chat when sent, sent
// again with their messages, missing ones found, and carried through delete, export and import.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/browser/attach_files.h"
#include "app/exchange/export_actions.h"
#include "app/exchange/import_actions.h"
#include "app/jobs/job_events.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/chat_view.h"
#include "app/pages/chat/replies.h"
#include "app/pages/chat/take_back.h"
#include "app/pages/checks/check_items.h"
#include "app/pages/deleting.h"
#include "app/saving.h"
#include "store/chat_file.h"
#include "support/picture_bytes.h"
#include "text/sha256.h"

namespace kelvo {
namespace {

using testing::press;
using testing::status_text;

// cat and dog are declared before app, so they already hold their bytes when start() writes them
// into the folder.
struct PicturesApp : testing::AppFixture {
    const std::string cat = testing::png_picture(800, 600, 118000);
    const std::string dog = testing::jpeg_picture(64, 48);
    App app = start();

    // start() gives the first server the llava model and drops the queued model list request, so
    // later requests are alone in the outbox.
    App start() {
        App started = build(true);
        started.stored.data.servers[0].model = "llava";
        started.outbox.drop<ModelListRequest>();
        testing::write_file(folder / "cat.png", cat);
        testing::write_file(folder / "dog.jpg", dog);
        testing::write_file(folder / "notes.md", "one\ntwo\n");
        return started;
    }
    std::string cat_path() const { return folder / "cat.png"; }
    // A picture is kept at <sessions folder>/<chat id>.files/<SHA-256 of the bytes>.<extension>,
    // so the same bytes in one chat map to one file.
    std::string kept(const std::string& chat_id, const std::string& bytes, const std::string& extension) const {
        return app.run.paths.sessions_folder + "/" + chat_id + ".files/" + sha256_hex(bytes) + "." + extension;
    }
    // Sends what is attached with the text, as Enter in the message box does.
    void send(const std::string& text) {
        app.current().message_box.set_text(text);
        // send_message takes the tab's attachments along with the text.
        send_message(app);
    }
    // Requests stay in the outbox, so the last one waiting is the newest.
    ReplyRequest last_request() const { return app.outbox.waiting<ReplyRequest>().back(); }
    // The reply of the last request arrives.
    void answer(const std::string& text) {
        // The reply arrives as its text and then its end, both tagged with the last request's job
        // number.
        const std::uint64_t job = last_request().job_number;
        apply_job_event(app, ReplyText{text, job});
        apply_job_event(app, ReplyDone{job, {}, {}});
    }
};

TEST(PicturesApp, AttachedPicturesShowTheirSizesAndGoBesideTheChatWhenSent) {
    PicturesApp f;
    attach_files(f.app, {f.folder / "notes.md", f.cat_path(), f.folder / "dog.jpg"});
    EXPECT_EQ(status_text(f.app), "Attached 3 files. They go with your next message.");
    // Texts show their size in bytes. Pictures show width × height and size, so 118000 bytes read
    // as 118 KB, counting thousands of bytes. The smaller dog picture is shown in bytes.
    EXPECT_EQ(attachments_text(f.app.current().attachments),
              "Attached: notes.md (8 B), cat.png 800\u00D7600 118 KB, dog.jpg 64\u00D748 " + std::to_string(f.dog.size()) +
                  " B");

    f.send("Who are they?");
    const OpenChat& open = f.app.current();
    EXPECT_TRUE(open.attachments.empty());
    ASSERT_EQ(open.chat.messages.size(), 1u);
    const Message& sent = open.chat.messages[0];
    // The text file is written into the message inside a fenced block. Pictures stay out of the
    // content and go to the message's pictures list with type, size and digest.
    EXPECT_EQ(sent.content, "Who are they?\n\n[File: notes.md]\n```\none\ntwo\n```");
    ASSERT_EQ(sent.pictures.size(), 2u);
    EXPECT_EQ(sent.pictures[0], (Picture{"cat.png", "image/png", 800, 600, f.cat.size(), sha256_hex(f.cat)}));
    EXPECT_EQ(sent.pictures[1], (Picture{"dog.jpg", "image/jpeg", 64, 48, f.dog.size(), sha256_hex(f.dog)}));

    // Kept beside the chat, privately, and named by the chat file.
    const std::string id = open.chat.id;
    EXPECT_EQ(testing::read_file(f.kept(id, f.cat, "png")), f.cat);
    EXPECT_EQ(testing::read_file(f.kept(id, f.dog, "jpg")), f.dog);
    // The folder beside the chat has mode 0700 and each picture 0600.
    EXPECT_EQ(testing::mode_of(f.app.run.paths.sessions_folder + "/" + id + ".files"), 0700);
    EXPECT_EQ(testing::mode_of(f.kept(id, f.cat, "png")), 0600);
    Result<Chat> saved = read_chat(testing::read_file(f.app.stored.chats.path_of(id)), ChatReadOptions{id, false, ""});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->messages[0].pictures, sent.pictures);

    // The request names where they are; the job reads them.
    const ReplyRequest first = f.last_request();
    ASSERT_EQ(first.messages.back().pictures.size(), 2u);
    EXPECT_EQ(first.messages.back().pictures[0].path, f.kept(id, f.cat, "png"));
    EXPECT_EQ(first.messages.back().pictures[0].type, "image/png");
    EXPECT_TRUE(first.messages.back().pictures[0].base64.empty());

    // The next message sends the earlier pictures again with their message, and its own; the
    // same picture twice is kept once.
    f.answer("A cat and a dog.");
    attach_files(f.app, {f.cat_path()});
    f.send("And now?");
    const ReplyRequest second = f.last_request();
    // Earlier pictures go again with their own message, and the reply carries none. The cat
    // attached again points at the file already kept, so the folder still holds two.
    ASSERT_EQ(second.messages.size(), 4u);  // the instructions, the first message, the reply, this one
    EXPECT_EQ(second.messages[1].pictures.size(), 2u);
    EXPECT_TRUE(second.messages[2].pictures.empty());
    ASSERT_EQ(second.messages[3].pictures.size(), 1u);
    EXPECT_EQ(second.messages[3].pictures[0].path, f.kept(id, f.cat, "png"));
    EXPECT_EQ(testing::names_in(f.app.run.paths.sessions_folder + "/" + id + ".files").size(), 2u);
}

TEST(PicturesApp, PicturesHaveTheirOwnLimitsBesideTheTexts) {
    PicturesApp f;
    // Ten texts already attached do not stop pictures: of five pictures four are taken, and the
    // status names the four-picture limit.
    for (int i = 0; i < 10; ++i) f.app.current().attachments.push_back(Attachment{"t.txt", "x"});
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        const std::string path = f.folder / ("p" + std::to_string(i) + ".gif");
        testing::write_file(path, testing::gif_picture(2, 2, static_cast<std::size_t>(i)));
        paths.push_back(path);
    }
    attach_files(f.app, paths);
    EXPECT_EQ(status_text(f.app), "Attached 4 files, but: At most 4 pictures go with one message.");
    EXPECT_EQ(attached_pictures(f.app.current().attachments), 4u);
    EXPECT_EQ(attached_texts(f.app.current().attachments), 10u);
    // A binary file that is no picture is refused as before.
    testing::write_file(f.folder / "blob.bin", std::string("\x89PNX\0\0", 6));
    // With ten texts already attached, a file that is no picture meets the ten-file limit for
    // texts.
    attach_files(f.app, {f.folder / "blob.bin"});
    EXPECT_EQ(status_text(f.app), "At most 10 files go with one message.");
}

TEST(PicturesApp, AMissingPictureIsACheckAndTheMessageGoesWithoutIt) {
    PicturesApp f;
    attach_files(f.app, {f.cat_path()});
    f.send("");
    const std::string id = f.app.current().chat.id;
    // A message with no text is still sent with its picture, and the chat takes the picture's name
    // as its title.
    EXPECT_EQ(f.app.current().chat.title, "cat.png");  // a picture alone names the chat
    f.answer("A cat.");
    // Removing the kept file makes run_file_checks report a Warn check that points to the Sessions
    // page.
    ASSERT_EQ(::unlink(f.kept(id, f.cat, "png").c_str()), 0);
    run_file_checks(f.app);
    const CheckItem expected{"A picture is missing: cat.png",
                             "\"cat.png\" names it, but " + f.kept(id, f.cat, "png") +
                                 " is not there. Its message is sent without it.",
                             CheckKind::Warn, Page::Sessions};
    std::vector<CheckItem> items = check_items(f.app);
    EXPECT_NE(std::find(items.begin(), items.end(), expected), items.end());

    // The job finds it missing, sends without it and says so; the reply then ends well.
    f.send("Still there?");
    const std::uint64_t job = f.last_request().job_number;
    // The job reports the picture as missing and still sends the message. The Problem status it
    // sets stays after the reply ends.
    apply_job_event(f.app, PicturesMissing{job, {{"cat.png", f.kept(id, f.cat, "png")}}});
    EXPECT_EQ(status_text(f.app), "cat.png is missing, so the message went without it.");
    apply_job_event(f.app, ReplyDone{job, {}, {}});
    EXPECT_EQ(status_text(f.app), "cat.png is missing, so the message went without it.");
    EXPECT_EQ(f.app.status->kind, StatusKind::Problem);
    // Several names are joined with commas and a final "and", and the verb and pronoun turn
    // plural.
    EXPECT_EQ(missing_pictures_text({"a.png", "b.gif", "c.jpg"}),
              "a.png, b.gif and c.jpg are missing, so the message went without them.");
}

TEST(PicturesApp, ARefusalOfPicturesIsSaidPlainly) {
    PicturesApp f;
    attach_files(f.app, {f.cat_path()});
    f.send("What is it?");
    // A failure from the job is shown as its own text, unchanged.
    apply_job_event(f.app, ReplyFailed{"This model does not take pictures.", f.last_request().job_number});
    EXPECT_EQ(status_text(f.app), "This model does not take pictures.");
}

TEST(PicturesApp, DeletingTheChatDeletesItsPictures) {
    PicturesApp f;
    attach_files(f.app, {f.cat_path()});
    f.send("Look");
    f.answer("Nice.");
    const std::string id = f.app.current().chat.id;
    const std::string pictures = f.app.run.paths.sessions_folder + "/" + id + ".files";
    ASSERT_EQ(testing::mode_of(pictures), 0700);
    // delete_chat removes the pictures folder along with the chat file; mode_of gives -1 for a
    // path that is not there.
    delete_chat(f.app, id);
    EXPECT_EQ(testing::mode_of(pictures), -1);
    EXPECT_EQ(testing::mode_of(f.app.stored.chats.path_of(id)), -1);
}

TEST(PicturesApp, TheChatFileExportBringsThePicturesBackOnImport) {
    PicturesApp f;
    // The clock is fixed so the export runs at a known date and time.
    f.app.run.clock.test_date = CivilDate{2026, 10, 21};
    f.app.run.clock.test_time = TimeOfDay{10, 24};
    attach_files(f.app, {f.cat_path(), f.folder / "dog.jpg"});
    f.send("Pets");
    f.answer("Two.");
    const std::string old_id = f.app.current().chat.id;
    const std::string exported = f.folder / "pets.json";
    export_chat(f.app, f.app.current().tab_id, ExportFormat::ChatFile, exported);
    ASSERT_EQ(status_text(f.app).rfind("Wrote ", 0), 0u) << status_text(f.app);
    // Deleting the chat removes its kept pictures, so the import below can only take their bytes
    // from the exported file.
    delete_chat(f.app, old_id);

    import_file(f.app, exported);
    ASSERT_NE(status_text(f.app).find("as a new chat"), std::string::npos) << status_text(f.app);
    const OpenChat& open = f.app.current();
    // The import makes a new chat with a new id and keeps the pictures again under that id, so
    // none are missing.
    EXPECT_NE(open.chat.id, old_id);
    ASSERT_EQ(open.chat.messages[0].pictures.size(), 2u);
    EXPECT_EQ(testing::read_file(f.kept(open.chat.id, f.cat, "png")), f.cat);
    EXPECT_EQ(testing::read_file(f.kept(open.chat.id, f.dog, "jpg")), f.dog);
    EXPECT_TRUE(f.app.stored.chats.missing_pictures(open.chat).empty());
    // The chat file of the new chat names them and carries no data.
    EXPECT_EQ(testing::read_file(f.app.stored.chats.path_of(open.chat.id)).find("\"data\""), std::string::npos);
}

TEST(PicturesApp, AClonedChatHasItsOwnCopyOfThePictures) {
    PicturesApp f;
    attach_files(f.app, {f.cat_path()});
    f.send("Look");
    f.answer("A cat.");
    const std::string original = f.app.current().chat.id;
    // These keys clone the chat from the Sessions page. Each chat then has its own copy, so
    // deleting the original leaves the clone's pictures in place.
    press(f.app, "Esc 2 c C-s");
    ASSERT_EQ(status_text(f.app), "Cloned as \"Copy of Look\".");
    ASSERT_EQ(f.app.stored.chat_list.size(), 2u);
    for (const ChatSummary& row : f.app.stored.chat_list) {
        EXPECT_EQ(testing::read_file(f.kept(row.id, f.cat, "png")), f.cat) << row.id;
    }
    delete_chat(f.app, original);
    for (const ChatSummary& row : f.app.stored.chat_list) {
        Result<Chat> clone = f.app.stored.chats.load(row.id, "");
        ASSERT_TRUE(clone);
        EXPECT_TRUE(f.app.stored.chats.missing_pictures(*clone).empty());
    }
}

TEST(PicturesApp, TakingBackAMessagePutsItsPicturesBackToBeSentAgain) {
    PicturesApp f;
    attach_files(f.app, {f.cat_path()});
    f.send("Look");
    f.answer("A cat.");
    // Taking back the exchange puts the text in the message box and the picture back as an
    // attachment holding its bytes, ready to send again.
    take_back_exchange(f.app, f.app.current().tab_id);
    const OpenChat& open = f.app.current();
    EXPECT_EQ(open.message_box.text(), "Look");
    ASSERT_EQ(open.attachments.size(), 1u);
    ASSERT_TRUE(open.attachments[0].picture);
    EXPECT_EQ(*open.attachments[0].picture->bytes, f.cat);
    EXPECT_EQ(attachments_text(open.attachments), "Attached: cat.png 800\u00D7600 118 KB");
}

}  // namespace
}  // namespace kelvo
