// Keys, clicks and wheel turns while a form is open over the page.
#pragma once

#include "app/app.h"
#include "form/form.h"

namespace kelvo {

// Opens the form over the page, replacing any overlay.
void open_form(App& app, Form form, FormData data);

void form_overlay_key(App& app, const KeyEvent& key);
void form_overlay_click(App& app, FormClickKind kind, int index);
void form_overlay_wheel(App& app, bool up);

}  // namespace kelvo
