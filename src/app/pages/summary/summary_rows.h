// The rows of the Summary page, built from the figures; the page draws them as they come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "summary/summary_figures.h"
#include "ui/look.h"

namespace kelvo {

enum class SummaryRowKind { Blank, Heading, Figure, Tally, Note };

struct SummaryRow {
    SummaryRowKind kind = SummaryRowKind::Blank;
    std::string label;  // the heading's or note's text, or the label of a figure or tally
    std::string value;  // of a figure or tally
    StyleRole role = StyleRole::Normal;  // of a figure's value
    std::uint64_t replies = 0;           // of a tally entry
    std::uint64_t largest = 0;           // the largest reply count of the tally's list

    friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

inline constexpr const char* kCountingNote = "Counting…";

std::vector<SummaryRow> summary_rows(const std::optional<SummaryFigures>& figures);
std::vector<SummaryRow> summary_rows(const App& app);

}  // namespace kelvo
