// Readable KeyEvents in test failure messages.
#pragma once

#include <ostream>

#include "keys/key_event.h"

namespace kelvo {

inline void PrintTo(const KeyEvent& event, std::ostream* out) {
    *out << key_name(event);
    if (event.kind == KeyKind::Paste && event.cut) *out << " (cut)";
}

}  // namespace kelvo
