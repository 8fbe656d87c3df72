// What answering yes to a confirm dialog does.
#pragma once

#include "app/app.h"

namespace kelvo {

// Carries out the confirmed action; the dialog is already closed.
void answer_yes(App& app, const ConfirmAction& action);

}  // namespace kelvo
