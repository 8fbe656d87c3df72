#include "screens/help_sections.h"

#include <array>

#include "screens/help_texts.h"

namespace kelvo {
namespace {

void append_rows(HelpSection& to, HelpTopic topic) {
    for (const HelpTextRow& row : help_text(topic).rows) {
        to.rows.push_back({std::string(row.key), std::string(row.description)});
    }
}

HelpSection section(HelpTopic topic) {
    const HelpText& text = help_text(topic);
    HelpSection out{std::string(text.title), std::string(text.introduction), {}};
    append_rows(out, topic);
    return out;
}

// In page order.
constexpr std::array<HelpTopic, 7> kPageTopics = {
    HelpTopic::ChatPage,    HelpTopic::SessionsPage, HelpTopic::ServersPage,  HelpTopic::ModelsPage,
    HelpTopic::SummaryPage, HelpTopic::ChecksPage,   HelpTopic::SettingsPage,
};

std::vector<HelpSection> page_sections(HelpContext context) {
    std::vector<HelpSection> sections;
    sections.push_back(section(kPageTopics.at(static_cast<std::size_t>(context))));
    const bool table_page = context == HelpContext::SessionsPage || context == HelpContext::ServersPage ||
                            context == HelpContext::ModelsPage;
    if (table_page) append_rows(sections.back(), HelpTopic::TableKeys);
    sections.push_back(section(HelpTopic::EveryPage));
    sections.push_back(section(HelpTopic::Mouse));
    if (context == HelpContext::ChatPage) sections.push_back(section(HelpTopic::Commands));
    sections.push_back(section(HelpTopic::WhereKept));
    return sections;
}

}  // namespace

std::string help_title(HelpContext context) {
    static const char* const kTitles[] = {
        "Help: Chat",         "Help: Sessions",         "Help: Servers",         "Help: Models",
        "Help: Summary",      "Help: Checks",           "Help: Settings",        "Help: writing a message",
        "Help: this form",    "Help: choosing files",   "Help: this menu",       "Help: code blocks",
        "Help: reading text", "Help: asking first",    "Help: search results",
    };
    return kTitles[static_cast<int>(context)];
}

std::vector<HelpSection> help_sections(HelpContext context, const std::vector<FieldHelp>& fields) {
    switch (context) {
        case HelpContext::ChatPage:
        case HelpContext::SessionsPage:
        case HelpContext::ServersPage:
        case HelpContext::ModelsPage:
        case HelpContext::SummaryPage:
        case HelpContext::ChecksPage:
        case HelpContext::SettingsPage: return page_sections(context);
        case HelpContext::WritingMessage: return {section(HelpTopic::WritingMessage), section(HelpTopic::Commands)};
        case HelpContext::Form: {
            std::vector<HelpSection> sections = {section(HelpTopic::FormKeys)};
            if (!fields.empty()) {
                HelpSection listed = section(HelpTopic::FormFields);
                for (const FieldHelp& field : fields) listed.rows.push_back({field.label, field.help});
                sections.push_back(std::move(listed));
            }
            return sections;
        }
        case HelpContext::FileBrowser: return {section(HelpTopic::ChoosingFiles)};
        case HelpContext::Menu: return {section(HelpTopic::Menu)};
        case HelpContext::CodeBlocks: return {section(HelpTopic::CodeBlocks)};
        case HelpContext::TextView: return {section(HelpTopic::ReadingText)};
        case HelpContext::Confirmation: return {section(HelpTopic::AskingFirst)};
        case HelpContext::SearchResults: return {section(HelpTopic::SearchResults)};
    }
    return {};
}

std::vector<FieldHelp> fields_under_help(const HelpOverlay& help) {
    std::vector<FieldHelp> fields;
    const FormOverlay* form = help.under ? help.under->as<FormOverlay>() : nullptr;
    if (!form) return fields;
    for (const FormField& field : form->form.fields) fields.push_back({field.label, field.help});
    return fields;
}

}  // namespace kelvo
