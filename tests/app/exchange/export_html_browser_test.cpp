// An exported HTML page opened in a real browser (headless Chromium, local files only): the
// chat's text shows as text, and nothing in a message runs as script.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "support/run_program.h"
#include "support/scoped_home.h"

namespace kelvo {
namespace {

using testing::TempFolder;

void type(App& app, const std::string& text) {
    app.pages.chat.editing = true;
    handle_key(app, KeyEvent::paste(text));
    handle_key(app, KeyEvent::named(KeyKind::Enter));
}

// The DOM after the page loaded and its scripts (if any) ran, as the browser serialises it.
std::string rendered_dom(const std::string& browser, const std::string& page) {
    TempFolder profile;  // a new empty profile, and a home of its own, for every run
    const testing::ProgramRun run = testing::run_program(
        {browser, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         // Any name the page might ask for resolves to nothing, so no request leaves this machine.
         "--host-resolver-rules=MAP * ~NOTFOUND", "--user-data-dir=" + profile.path(), "--dump-dom",
         "file://" + page},
        {{"HOME", profile.path()}, {"XDG_CONFIG_HOME", std::nullopt}, {"XDG_CACHE_HOME", std::nullopt}});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Script markers are built at run time (['y','e','s'].join('')), so "yes" in the DOM can only
// come from a script that ran, never from the page's text.
const char* kScript = "<script>document.body.dataset.ran=['y','e','s'].join('')</script>";
const char* kImage = "<img src=x onerror=\"document.body.dataset.img=['y','e','s'].join('')\">";

TEST(ExportHtmlInBrowser, TextShowsAndNothingInAMessageRuns) {
    const std::optional<std::string> browser = testing::find_on_path({"chromium", "chromium-browser"});
    if (!browser) GTEST_SKIP() << "chromium was not found on PATH (scripts/setup.sh test installs it); skipping the "
                                  "browser check of HTML exports";

    testing::AppFixture fixture;
    testing::ScopedHome home(fixture.folder.path());
    // The same browser run on a page whose script and image handler do run shows what a run looks like.
    testing::write_file(fixture.folder / "control.html",
                        std::string("<!doctype html><html><body>") + kScript + kImage + "</body></html>");
    const std::string control = rendered_dom(*browser, fixture.folder / "control.html");
    ASSERT_NE(control.find("data-ran=\"yes\""), std::string::npos) << control;
    ASSERT_NE(control.find("data-img=\"yes\""), std::string::npos) << control;

    App app = fixture.build();
    app.current().chat.title = "Grüße <script>alert(1)</script>";
    push(app.current().chat, Role::User, std::string("Try this: ") + kScript + " and " + kImage,
         "2026-10-21T10:24:00");
    push(app.current().chat, Role::Assistant,
         "Here:\n```python\nprint(\"<b>日本語</b>\")\n```\n| a | b |\n|---|---|\n| 1 | 2 |\nÉtoile ✓ naïve",
         "2026-10-21T10:25:00");
    type(app, "/export html ~/chat");
    ASSERT_EQ(app.status->kind, StatusKind::Done) << app.status->text;

    const std::string dom = rendered_dom(*browser, fixture.folder / "chat.html");
    // The page's own text and the chat's text, non-ASCII included.
    EXPECT_NE(dom.find("<h1>Grüße &lt;script&gt;alert(1)&lt;/script&gt;</h1>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<div class=\"sub\">Exported "), std::string::npos) << dom;
    EXPECT_NE(dom.find("<b>You</b> · 2026-10-21T10:24:00"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<pre><code>print(\"&lt;b&gt;日本語&lt;/b&gt;\")\n</code></pre>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("| a | b |\n|---|---|\n| 1 | 2 |\nÉtoile ✓ naïve</div>"), std::string::npos) << dom;
    // What looked like markup in the message is text on the page.
    EXPECT_NE(dom.find("Try this: &lt;script&gt;document.body.dataset.ran=['y','e','s'].join('')&lt;/script&gt;"),
              std::string::npos)
        << dom;
    EXPECT_NE(dom.find("&lt;img src=x onerror=\"document.body.dataset.img"), std::string::npos) << dom;
    // And none of it ran or became an element.
    EXPECT_EQ(dom.find("data-ran"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("data-img"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
    EXPECT_EQ(dom.find("<img"), std::string::npos) << dom;
}

}  // namespace
}  // namespace kelvo
