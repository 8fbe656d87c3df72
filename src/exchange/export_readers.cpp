#include "exchange/export_readers.h"

#include "exchange/export_text.h"
#include "text/utf8.h"

namespace kelvo {
namespace {

// Lines split at line feeds, each without a carriage return at its end; a final empty piece
// after the last line feed is not a line.
std::vector<std::string_view> export_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view without_leading_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t pos = begin;
        if (!is_white_space(decode_utf8(text, pos))) break;
        begin = pos;
    }
    return text.substr(begin);
}

bool is_blank(std::string_view line) { return trim_white_space(line).empty(); }

struct RoleLabel {
    Role role = Role::User;
    std::optional<std::string> detail;
};

// "You", "Assistant" or "Assistant (detail)", compared after trimming.
std::optional<RoleLabel> read_role_label(std::string_view label) {
    label = trim_white_space(label);
    if (label == "You") return RoleLabel{Role::User, std::nullopt};
    if (label == "Assistant") return RoleLabel{Role::Assistant, std::nullopt};
    constexpr std::string_view open = "Assistant (";
    if (label.size() > open.size() + 1 && label.starts_with(open) && label.ends_with(')')) {
        const std::string_view detail = trim_white_space(label.substr(open.size(), label.size() - open.size() - 1));
        return RoleLabel{Role::Assistant, detail.empty() ? std::nullopt : std::optional<std::string>(detail)};
    }
    return std::nullopt;
}

struct Collecting {
    RoleLabel label;
    std::string time;
    std::vector<std::string_view> lines;
};

// The content lines joined, without line feeds at either end; spaces stay.
std::string joined_content(const std::vector<std::string_view>& lines) {
    std::string content;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) content.push_back('\n');
        content.append(lines[i]);
    }
    const std::size_t first = content.find_first_not_of('\n');
    if (first == std::string::npos) return {};
    const std::size_t last = content.find_last_not_of('\n');
    return content.substr(first, last - first + 1);
}

void finish(std::optional<Collecting>& message, ImportedExport& out) {
    if (!message) return;
    out.messages.push_back(ImportedMessage{message->label.role, std::move(message->label.detail),
                                           std::move(message->time), joined_content(message->lines)});
    message.reset();
}

// "```" or "~~~" when the line, after leading white space, starts with one of them.
// Unlike split_code_fences, it only tells which lines lie in a fence, so "## You" in code is no header.
std::string_view fence_at_line_start(std::string_view line) {
    line = without_leading_white_space(line);
    if (line.starts_with("```")) return "```";
    if (line.starts_with("~~~")) return "~~~";
    return {};
}

// "*time*" on the line after a Markdown message header, a reply's figures after the time
// ("*time · 312 tokens*"); bold text ("**...") is content.
std::optional<std::string> time_line(std::string_view line) {
    line = trim_white_space(line);
    if (line.size() < 2 || !line.starts_with('*') || !line.ends_with('*') || line.starts_with("**")) {
        return std::nullopt;
    }
    std::string_view time = line.substr(1, line.size() - 2);
    return std::string(time.substr(0, time.find(" \u00B7 ")));
}

// "[time] label" in a plain-text export.
struct Header {
    std::string time;
    RoleLabel label;
};

std::optional<Header> plain_text_header(std::string_view line) {
    if (!line.starts_with('[')) return std::nullopt;
    const std::size_t close = line.find("] ", 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::optional<RoleLabel> label = read_role_label(line.substr(close + 2));
    if (!label) return std::nullopt;
    return Header{std::string(line.substr(1, close - 1)), std::move(*label)};
}

// A rule inside a plain-text message ends it only when what follows is the next header, blank
// lines or nothing; any other rule is part of the content.
bool rule_ends_message(const std::vector<std::string_view>& lines, std::size_t rule) {
    for (std::size_t i = rule + 1; i < lines.size(); ++i) {
        if (!is_blank(lines[i])) return plain_text_header(lines[i]).has_value();
    }
    return true;
}

}  // namespace

std::optional<ImportedExport> read_markdown_export(std::string_view text) {
    ImportedExport out;
    std::optional<Collecting> message;
    std::string_view fence;  // empty when no fence is open
    bool time_allowed = false;
    for (std::string_view line : export_lines(text)) {
        if (!fence.empty()) {
            if (without_leading_white_space(line).starts_with(fence)) fence = {};
            message->lines.push_back(line);
            continue;
        }
        if (line.size() > 2 && line.starts_with("## ")) {
            if (std::optional<RoleLabel> label = read_role_label(line.substr(3))) {
                finish(message, out);
                message = Collecting{std::move(*label), {}, {}};
                time_allowed = true;
                continue;
            }
        }
        if (!message) {
            constexpr std::string_view prompt = "> System prompt: ";
            if (line.starts_with("# ")) {
                out.title = std::string(trim_white_space(line.substr(2)));
            } else if (line.size() > 16 && line.starts_with(prompt)) {
                const std::string_view rest = trim_white_space(line.substr(prompt.size()));
                out.system_prompt = rest.empty() ? std::nullopt : std::optional<std::string>(rest);
            }
            continue;
        }
        std::optional<std::string> time = time_allowed ? time_line(line) : std::nullopt;
        time_allowed = false;
        if (time) {
            message->time = std::move(*time);
            continue;
        }
        message->lines.push_back(line);
        fence = fence_at_line_start(line);
    }
    finish(message, out);
    if (out.messages.empty()) return std::nullopt;
    return out;
}

std::optional<ImportedExport> read_plain_text_export(std::string_view text) {
    const std::vector<std::string_view> lines = export_lines(text);
    if (lines.empty()) return std::nullopt;
    ImportedExport out;
    if (const std::string_view title = trim_white_space(lines[0]); !title.empty()) out.title = std::string(title);
    std::size_t i = 1;
    if (i < lines.size() && lines[i].starts_with("Exported ")) ++i;
    if (i >= lines.size() || lines[i] != kPlainTextRule) return std::nullopt;
    ++i;
    while (i < lines.size()) {
        if (is_blank(lines[i])) {
            ++i;
            continue;
        }
        std::optional<Header> header = plain_text_header(lines[i]);
        if (!header) return std::nullopt;
        std::optional<Collecting> message = Collecting{std::move(header->label), std::move(header->time), {}};
        for (++i; i < lines.size(); ++i) {
            if (lines[i] == kPlainTextRule && rule_ends_message(lines, i)) {
                ++i;
                break;
            }
            message->lines.push_back(lines[i]);
        }
        finish(message, out);
    }
    if (out.messages.empty()) return std::nullopt;
    return out;
}

std::optional<ImportedExport> read_export(std::string_view text) {
    if (std::optional<ImportedExport> plain = read_plain_text_export(text)) return plain;
    return read_markdown_export(text);
}

}  // namespace kelvo
