/*
 * Turns SummaryFigures into the ordered rows the Summary page draws: headings, labelled figures,
 * tallies with bars, notes, and blank rows that separate sections. Before any count has arrived,
 * the only row is the counting note. Optional rows and sections appear only when their number or
 * list is non-empty. Names from saved chats and servers are passed through clean_text before they
 * become rows.
 */
#include "app/pages/summary/summary_rows.h"

#include <algorithm>

#include "text/clean.h"
#include "text/digit_groups.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// A default-built SummaryRow serves as the spacer row.
SummaryRow blank() { return SummaryRow{}; }

SummaryRow text_row(SummaryRowKind kind, std::string text) {
    SummaryRow row;
    row.kind = kind;
    row.label = std::move(text);
    return row;
}

SummaryRow heading(std::string text) { return text_row(SummaryRowKind::Heading, std::move(text)); }

SummaryRow note(std::string text) { return text_row(SummaryRowKind::Note, std::move(text)); }

SummaryRow figure(std::string label, std::string value, StyleRole role = StyleRole::Normal) {
    SummaryRow row = text_row(SummaryRowKind::Figure, std::move(label));
    row.value = std::move(value);
    row.role = role;
    return row;
}

// For example, count 1234 and words 56789 give "1,234   56,789 words".
std::string with_words(std::uint64_t count, std::uint64_t words) {
    return group_digits(count) + "   " + group_digits(words) + " words";
}

void add_tally(std::vector<SummaryRow>& rows, const char* title, const std::vector<TallyEntry>& entries) {
    // An empty list adds nothing, not even the blank row or the heading.
    if (entries.empty()) return;
    rows.push_back(blank());
    rows.push_back(heading(title));
    std::uint64_t largest = 0;
    // The largest count is found first, so every bar in a section is scaled against that section's
    // biggest entry.
    for (const TallyEntry& entry : entries) largest = std::max(largest, entry.replies);
    for (const TallyEntry& entry : entries) {
        std::string value = group_digits(entry.replies) + " in " + group_digits(entry.chats) +
                            (entry.chats == 1 ? " chat" : " chats");
        // Names come from files and servers: nothing in them may drive the terminal.
        rows.push_back(SummaryRow{SummaryRowKind::Tally, clean_text(entry.name), std::move(value), StyleRole::Normal,
                                  entry.replies, largest});
    }
}

// The tokens the servers reported, by model: "12,345 prompt · 2,048 reply in 9 replies".
void add_token_counts(std::vector<SummaryRow>& rows, const std::vector<TokenEntry>& entries) {
    if (entries.empty()) return;
    rows.push_back(blank());
    rows.push_back(heading("Tokens by model"));
    for (const TokenEntry& entry : entries) {
        std::string value = group_digits(entry.prompt_tokens) + " prompt \u00B7 " + group_digits(entry.completion_tokens) +
                            " reply in " + group_digits(entry.replies) + (entry.replies == 1 ? " reply" : " replies");
        rows.push_back(figure(clean_text(entry.name), std::move(value)));
    }
}

}  // namespace

std::vector<SummaryRow> summary_rows(const std::optional<SummaryFigures>& figures) {
    // No figures yet gives the single counting note.
    if (!figures) return {note(kCountingNote)};
    const SummaryFigures& f = *figures;
    std::vector<SummaryRow> rows;
    rows.push_back(heading("Chats"));
    rows.push_back(figure("Saved", group_digits(f.saved)));
    std::string open = std::to_string(f.open);
    // For example, 3 open with 1 replying and 2 unread gives "3   1 replying   2 unread".
    if (f.replying != 0) open += "   " + std::to_string(f.replying) + " replying";
    if (f.unread != 0) open += "   " + std::to_string(f.unread) + " unread";
    rows.push_back(figure("Open in tabs", std::move(open)));
    // Both dates show only their first ten characters, and Latest appears only when First does,
    // empty if it has no value.
    if (f.first_created) {
        rows.push_back(figure("First chat", std::string(first_characters(*f.first_created, 10))));
        rows.push_back(figure("Latest chat", std::string(first_characters(f.latest_updated.value_or(""), 10))));
    }
    // Unreadable chats are styled Bad and early stops are styled Warn, so problems stand out.
    if (f.unreadable != 0) rows.push_back(figure("Could not be read", group_digits(f.unreadable), StyleRole::Bad));

    rows.push_back(blank());
    rows.push_back(heading("What was said"));
    rows.push_back(figure("Messages", group_digits(f.messages)));
    rows.push_back(figure("Yours", with_words(f.yours, f.your_words)));
    rows.push_back(figure("Replies", with_words(f.replies, f.reply_words)));
    if (f.stopped != 0) rows.push_back(figure("Stopped early", group_digits(f.stopped), StyleRole::Warn));
    if (f.tool_calls != 0) rows.push_back(figure("Tool calls", group_digits(f.tool_calls)));
    rows.push_back(figure("Code blocks", group_digits(f.code_blocks)));
    rows.push_back(figure("Rough size", "about " + group_digits(f.tokens) + " tokens"));

    add_tally(rows, "Replies by server", f.by_server);
    add_tally(rows, "Replies by model", f.by_model);
    add_token_counts(rows, f.tokens_by_model);

    // For example, 500 counted of 800 saved adds "Counted the newest 500 of 800 chats."
    if (f.counted < f.saved) {
        rows.push_back(blank());
        rows.push_back(note("Counted the newest " + std::to_string(f.counted) + " of " + std::to_string(f.saved) +
                            " chats."));
    }
    return rows;
}

// Reads the figures last stored on the page, which stay empty until the first count arrives.
std::vector<SummaryRow> summary_rows(const App& app) { return summary_rows(app.pages.summary.figures); }

}  // namespace kelvo
