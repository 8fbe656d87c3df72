// The keys of the question asked before a tool runs.
#pragma once

#include <vector>

#include "app/overlays/overlay_keys.h"

namespace kelvo {

const std::vector<OverlayKeyRow>& tool_question_keys();

}  // namespace kelvo
