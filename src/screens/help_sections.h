// Which sections of help a context shows, put together from the fixed texts and, for a form,
// its fields.
#pragma once

#include <string>
#include <vector>

#include "app/overlays/overlay.h"

namespace kelvo {

struct HelpRow {
    std::string key;
    std::string description;
};

struct HelpSection {
    std::string title;
    std::string introduction;  // empty when there is none
    std::vector<HelpRow> rows;
};

// A form field as its help lists it.
struct FieldHelp {
    std::string label;
    std::string help;
};

// "Help: Chat", "Help: writing a message", ...
std::string help_title(HelpContext context);

// The sections in the order they are shown. `fields` is used by the form context only.
std::vector<HelpSection> help_sections(HelpContext context, const std::vector<FieldHelp>& fields = {});

// The fields of the form the help was opened over, in form order; none when it lies over
// something else.
std::vector<FieldHelp> fields_under_help(const HelpOverlay& help);

}  // namespace kelvo
