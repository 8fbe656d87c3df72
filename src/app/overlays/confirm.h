// The question dialog: its keys, and what answering yes does.
#pragma once

#include <vector>

#include "app/app.h"
#include "app/overlays/overlay_keys.h"

namespace kelvo {

// Carries out the confirmed action; the dialog is already closed.
void answer_yes(App& app, const ConfirmAction& action);

// Yes carries the action out, no closes the dialog; other keys leave it open.
const std::vector<OverlayKeyRow>& confirm_keys();

}  // namespace kelvo
