/*
 * Lays out and draws the box of find results over the page. results_place sizes the box from the
 * screen and works out how many two-line results fit. prepare_find_results uses that count to keep
 * the highlight and scroll in range, and draw_find_results reads them as they are, so prepare must
 * run for the same screen size before each draw. Drawing fills the box top to bottom: the frame
 * with the search text, a progress line from find_progress_text, one result per two rows with a
 * click target each, scroll arrows and the hint row. fit_snippet splits each result's snippet so
 * the match stays visible.
 */
#include "screens/find_results.h"

#include <algorithm>

#include "app/overlays/overlay_keys.h"
#include "screens/dialog_box.h"
#include "screens/dialogs.h"
#include "text/digit_groups.h"
#include "text/utf8.h"
#include "text/width.h"
#include "ui/look.h"

namespace kelvo {
namespace {

// Each result takes a title line and a snippet line; row positions, the highlight fill and the
// click targets all step by this.
constexpr int kLinesPerResult = 2;
// The box's frame, the progress line and the hint row take this many of its rows.
constexpr int kFixedRows = 5;

// The box's size and how many results fit in it, computed once from the screen size.
struct ResultsPlace {
    int width;
    int height;
    int shown;  // results that fit
};

// On an 80 by 24 screen: width = min(110, max(10, min(74, 78))) = 74, height = max(7, min(20, 22))
// = 20, shown = (20 - 5) / 2 = 7. The height never drops below 7, so at least one result always
// fits.
ResultsPlace results_place(int screen_width, int screen_height) {
    const int width = std::min(110, std::max(10, std::min(std::max(screen_width - 6, 30), screen_width - 2)));
    const int height = std::max(kFixedRows + kLinesPerResult, std::min(std::max(screen_height - 4, 9), screen_height - 2));
    return {width, height, std::max((height - kFixedRows) / kLinesPerResult, 1)};
}

// The last characters of the text that fit in `width` columns, after an ellipsis.
std::string fit_width_from_end(std::string_view text, std::size_t width, char32_t ellipsis) {
    // Text that already fits comes back whole, with no ellipsis.
    if (text_width(text) <= width) return std::string(text);
    // At zero width even the ellipsis has no room, so nothing is shown.
    if (width == 0) return {};
    // The ellipsis is counted as one column.
    std::size_t used = 1;  // the ellipsis
    std::size_t start = text.size();
    while (start > 0) {
        std::size_t begin = start - 1;
        while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
        std::size_t pos = begin;
        const auto columns = static_cast<std::size_t>(char_width(decode_utf8(text, pos)));
        // Stops at the first character that would not fit, walking from the end. For "abcdef" in 4
        // columns: f, e and d bring the count to 4, c would make 5, so the result is "…def".
        if (used + columns > width) break;
        used += columns;
        start = begin;
    }
    std::string out;
    append_utf8(out, ellipsis);
    out.append(text.substr(start));
    return out;
}

// Uses the singular only for exactly 1, so 0 reads "0 matches".
std::string plural(std::size_t count, const char* one, const char* many) {
    return group_digits(count) + " " + (count == 1 ? one : many);
}

// "2026-03-04T09:15:22" shows as "2026-03-04 09:15".
std::string shown_time(const std::string& time) {
    // Keeps at most 16 characters; a shorter string is kept as it is.
    std::string shown = time.substr(0, std::min<std::size_t>(time.size(), 16));
    // The T is swapped only when the string is long enough to have a character at index 10.
    if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
    return shown;
}

}  // namespace

SnippetParts fit_snippet(const MatchSnippet& snippet, int width, char32_t ellipsis) {
    SnippetParts parts;
    // A width of zero or less gives three empty parts.
    if (width <= 0) return parts;
    const auto room = static_cast<std::size_t>(width);
    // Text cut off when the snippet was taken shows as cut here too.
    const std::string before = snippet.more_before ? utf8_encode(ellipsis) + snippet.before : snippet.before;
    const std::string after = snippet.more_after ? snippet.after + utf8_encode(ellipsis) : snippet.after;
    // The match is fitted first, so it gets the row before the text on either side of it.
    parts.match = fit_width(snippet.match, room, ellipsis);
    const std::size_t match_width = text_width(parts.match);
    // What comes before gets at most a third of the line, or all that the rest leaves free.
    const std::size_t after_width = text_width(after);
    // The columns left beside the match, or 0 when the match fills the row.
    const std::size_t left = room - std::min(room, match_width);
    // With 40 columns, a 10-column match and 25 columns after it: left = 30, left - after = 5,
    // left / 3 = 10, so the text before gets up to 10 columns. If the text after took only 5
    // columns, the text before could have 25.
    const std::size_t before_room = std::min(text_width(before), std::max(left / 3, left - std::min(left, after_width)));
    parts.before = fit_width_from_end(before, before_room, ellipsis);
    // The text after gets whatever the text before left unused, so a short lead-in leaves more
    // room after the match.
    const std::size_t after_room = left - std::min(left, text_width(parts.before));
    parts.after = fit_width(after, after_room, ellipsis);
    return parts;
}

std::string find_progress_text(const FindState& find, char32_t ellipsis) {
    std::string text;
    // While the search runs, the text gives chats searched so far and matches so far. Once it is
    // done, it either reports no match or counts messages and the chats they came from.
    if (find.searching) {
        text = "Searching" + utf8_encode(ellipsis) + " " + group_digits(find.chats_searched) + " of " +
               plural(find.chats_total, "chat", "chats") + ", " + plural(find.hits.size(), "match", "matches");
    } else if (find.hits.empty()) {
        text = "No message in " + plural(find.chats_total, "chat", "chats") + " holds \"" + find.text + "\".";
    } else {
        // A chat's hits come together, so a change of id starts the next chat.
        std::size_t chats_with_hits = 0;
        for (std::size_t i = 0; i < find.hits.size(); ++i) {
            if (i == 0 || find.hits[i].chat_id != find.hits[i - 1].chat_id) ++chats_with_hits;
        }
        text = plural(find.hits.size(), "message", "messages") + " found in " + group_digits(chats_with_hits) +
               " of " + plural(find.chats_total, "chat", "chats") + ".";
    }
    // The note on a cut list and the count of unreadable files are added to whichever of the three
    // texts was built.
    if (find.cut) text += " Only the first " + group_digits(find.hits.size()) + " are shown; try a longer text.";
    if (find.unreadable > 0) {
        // Appended piece by piece: GCC 12 warns (wrongly) about " " + a string at -O2.
        text += ' ';
        text += plural(find.unreadable, "chat file", "chat files");
        text += " could not be read.";
    }
    return text;
}

void prepare_find_results(FindResultsOverlay& view, const FindState& find, int screen_width, int screen_height) {
    const ResultsPlace place = results_place(screen_width, screen_height);
    const int count = static_cast<int>(find.hits.size());
    // The highlight stays within 0 to count - 1; with no results it is 0.
    view.highlight = std::clamp(view.highlight, 0, std::max(count - 1, 0));
    // Stored so keys that page through the list move by the number of results that fit.
    view.page_rows = place.shown;
    if (view.highlight < view.scroll) view.scroll = view.highlight;
    // Scrolls just far enough that the highlight is on the last shown slot. With 7 slots,
    // highlight 10 and scroll 0, scroll becomes 4 and results 4 to 10 are shown.
    if (view.highlight >= view.scroll + place.shown) view.scroll = view.highlight - place.shown + 1;
    // Keeps the last page full and the scroll at 0 when everything fits or there are no results.
    view.scroll = std::clamp(view.scroll, 0, std::max(0, count - place.shown));
}

void draw_find_results(Screen& screen, const FindResultsOverlay& view, const FindState& find, int look,
                       const GlyphSet& glyphs, std::vector<ClickTarget>& targets) {
    const ResultsPlace place = results_place(screen.width(), screen.height());
    const BoxRect box = centred(screen, place.width, place.height);
    // A whole-screen target with no action, pushed ahead of the row and hint targets added below.
    targets.push_back(ClickTarget{0, 0, screen.width(), screen.height(), ClickNothing{}});
    // The search text is cut to leave 16 columns for the title's prefix and frame, with at least 1
    // column.
    draw_dialog_box(screen, box, "Find: " + fit_width(find.text, static_cast<std::size_t>(std::max(place.width - 16, 1)),
                                                      glyphs.ellipsis),
                    look, glyphs);

    // The text runs two columns in from each side of the box.
    const int left = box.column + 2;
    const int right = box.column + place.width - 2;
    const Style normal = on_dialog(look, StyleRole::Normal);
    const Style dim = on_dialog(look, StyleRole::Dim);
    // The progress line stands out only while the search is running, and is dimmed once it has
    // finished.
    const Style info = on_dialog(look, find.searching ? StyleRole::Info : StyleRole::Dim);
    put_text_until(screen, left, box.row + 1, right, find_progress_text(find, glyphs.ellipsis), info);

    const Style selected = style_for(look, StyleRole::Selected);
    const Style match_style = style_for(look, StyleRole::SelectedCell).with_bold();
    const int count = static_cast<int>(find.hits.size());
    // Stops at the number of slots that fit or at the last result, whichever comes first.
    for (int i = 0; i < place.shown && view.scroll + i < count; ++i) {
        const int index = view.scroll + i;
        const ChatSearchHit& hit = find.hits[static_cast<std::size_t>(index)];
        const bool highlighted = index == view.highlight;
        // The first result sits just under the progress line.
        const int row = box.row + 2 + i * kLinesPerResult;
        const Style base = highlighted ? selected : normal;
        if (highlighted) {
            for (int r = row; r < row + kLinesPerResult; ++r) {
                // The highlight fills both rows of the result and reaches one column further out
                // on each side than the text.
                for (int x = left - 1; x < right + 1; ++x) put_char(screen, x, r, U' ', selected);
            }
        }
        // The first line: the chat's title, then who wrote the message and when.
        const std::string who = "  " + hit.speaker + (hit.time.empty() ? "" : "  " + shown_time(hit.time));
        const auto who_width = static_cast<int>(text_width(who));
        // The speaker and time take at most half the width and the title gets the rest, at least
        // 1. With 70 columns: a 20-column "who" leaves 50; a 50-column one is held to 35, leaving
        // 35.
        const int title_room = std::max(right - left - std::min(who_width, (right - left) / 2), 1);
        const std::string title = fit_width(hit.chat_title, static_cast<std::size_t>(title_room), glyphs.ellipsis);
        int x = put_text_until(screen, left, row, right, title,
                               highlighted ? selected.with_bold() : on_dialog(look, StyleRole::Strong));
        put_text_until(screen, x, row, right, who, highlighted ? selected : dim);
        // The second line: the snippet, indented, with the match marked.
        const SnippetParts parts = fit_snippet(hit.snippet, right - left - 2, glyphs.ellipsis);
        x = put_text_until(screen, left + 2, row + 1, right, parts.before, base);
        x = put_text_until(screen, x, row + 1, right, parts.match, match_style);
        put_text_until(screen, x, row + 1, right, parts.after, base);
        // The target covers the highlighted area of both rows and carries the result's index in
        // the whole list, not its slot.
        targets.push_back(ClickTarget{left - 1, row, right - left + 2, kLinesPerResult, ClickListRow{index}});
    }
    // The second line of the last slot, whether or not a result fills it.
    const int last_row = box.row + 1 + place.shown * kLinesPerResult;
    // The arrows sit one column in from the right edge of the text, on the first and last rows of
    // the list.
    if (view.scroll > 0) put_char(screen, right - 1, box.row + 2, glyphs.up_arrow, dim);
    if (view.scroll + place.shown < count) put_char(screen, right - 1, last_row, glyphs.down_arrow, dim);

    // The hints take the row just above the bottom of the frame.
    draw_dialog_hints(screen, left, box.row + place.height - 2, right,
                      hints_of(overlay_key_list(OverlayKeys::FindResults).hints), look, targets);
}

}  // namespace kelvo
