/*
 * Turns a help context into its title and sections. The context is either a page or an overlay
 * layer, and the texts come from help_text topics. Page help puts the page's own section first,
 * then general sections; layer help uses the layer's topic. Form help also adds a section for the
 * fields of the form under the help, which fields_under_help collects.
 */
#include "screens/help_sections.h"


#include "screens/help_texts.h"
#include "app/pages/tables/page_tables.h"
#include "overloaded.h"
#include "ui/page.h"

namespace kelvo {
namespace {

void append_rows(HelpSection& to, HelpTopic topic) {
    for (const HelpTextRow& row : help_text(topic).rows) {
        // The key and description are copied into owned strings.
        to.rows.push_back({std::string(row.key), std::string(row.description)});
    }
}

HelpSection section(HelpTopic topic) {
    const HelpText& text = help_text(topic);
    HelpSection out{std::string(text.title), std::string(text.introduction), {}};
    append_rows(out, topic);
    return out;
}

HelpTopic page_topic(Page page) {
    switch (page) {
        case Page::Chat: return HelpTopic::ChatPage;
        case Page::Sessions: return HelpTopic::SessionsPage;
        case Page::Servers: return HelpTopic::ServersPage;
        case Page::Models: return HelpTopic::ModelsPage;
        case Page::Tools: return HelpTopic::ToolsPage;
        case Page::Summary: return HelpTopic::SummaryPage;
        case Page::Checks: return HelpTopic::ChecksPage;
        case Page::Settings: return HelpTopic::SettingsPage;
    }
    // Reached only for a value outside the listed pages.
    return HelpTopic::ChatPage;
}

// The order is the page's section, keys for every page, the mouse, commands on the Chat page only,
// and where things are kept last.
std::vector<HelpSection> page_sections(Page page) {
    std::vector<HelpSection> sections;
    sections.push_back(section(page_topic(page)));
    const bool table_page = is_table_page(page);
    // Table keys are added as rows of the page's own section, not as a section of their own.
    if (table_page) append_rows(sections.back(), HelpTopic::TableKeys);
    sections.push_back(section(HelpTopic::EveryPage));
    sections.push_back(section(HelpTopic::Mouse));
    if (page == Page::Chat) sections.push_back(section(HelpTopic::Commands));
    sections.push_back(section(HelpTopic::WhereKept));
    return sections;
}

std::string layer_title(HelpLayer layer) {
    switch (layer) {
        case HelpLayer::WritingMessage: return "Help: writing a message";
        case HelpLayer::Form: return "Help: this form";
        case HelpLayer::FileBrowser: return "Help: choosing files";
        case HelpLayer::Menu: return "Help: this menu";
        case HelpLayer::CodeBlocks: return "Help: code blocks";
        case HelpLayer::TextView: return "Help: reading text";
        case HelpLayer::Confirmation: return "Help: asking first";
        case HelpLayer::SearchResults: return "Help: search results";
        case HelpLayer::ToolQuestion: return "Help: running a tool";
    }
    // Reached only for a value outside the listed layers.
    return "Help";
}

std::vector<HelpSection> layer_sections(HelpLayer layer, const std::vector<FieldHelp>& fields) {
    switch (layer) {
        // Writing a message also lists the commands.
        case HelpLayer::WritingMessage: return {section(HelpTopic::WritingMessage), section(HelpTopic::Commands)};
        case HelpLayer::Form: {
            std::vector<HelpSection> sections = {section(HelpTopic::FormKeys)};
            // The fields section appears only when the form has fields, each listed with its label
            // and help in form order.
            if (!fields.empty()) {
                HelpSection listed = section(HelpTopic::FormFields);
                for (const FieldHelp& field : fields) listed.rows.push_back({field.label, field.help});
                sections.push_back(std::move(listed));
            }
            return sections;
        }
        case HelpLayer::FileBrowser: return {section(HelpTopic::ChoosingFiles)};
        case HelpLayer::Menu: return {section(HelpTopic::Menu)};
        case HelpLayer::CodeBlocks: return {section(HelpTopic::CodeBlocks)};
        case HelpLayer::TextView: return {section(HelpTopic::ReadingText)};
        case HelpLayer::Confirmation: return {section(HelpTopic::AskingFirst)};
        case HelpLayer::SearchResults: return {section(HelpTopic::SearchResults)};
        case HelpLayer::ToolQuestion: return {section(HelpTopic::ToolQuestion)};
    }
    // Reached only for a value outside the listed layers, and gives no sections.
    return {};
}

}  // namespace

// A page's help is named after the page as its bar names it: "Help: Chat", "Help: Sessions".
std::string help_title(HelpContext context) {
    return std::visit(overloaded{
                          [](Page page) { return "Help: " + page_bar_name(page, true); },
                          [](HelpLayer layer) { return layer_title(layer); },
                      },
                      context);
}

std::vector<HelpSection> help_sections(HelpContext context, const std::vector<FieldHelp>& fields) {
    return std::visit(overloaded{
                          [](Page page) { return page_sections(page); },
                          [&](HelpLayer layer) { return layer_sections(layer, fields); },
                      },
                      context);
}

std::vector<FieldHelp> fields_under_help(const HelpOverlay& help) {
    std::vector<FieldHelp> fields;
    // Only a form lying under the help gives fields; no overlay or any other kind gives an empty
    // list, and Form help then shows its keys alone.
    const FormOverlay* form = help.under ? help.under->as<FormOverlay>() : nullptr;
    if (!form) return fields;
    for (const FormField& field : form->form.fields) fields.push_back({field.label, field.help});
    return fields;
}

}  // namespace kelvo
