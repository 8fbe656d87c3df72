// How the clock at the top of the screen is shown: the screen setting "clock".
#pragma once

namespace kelvo {

enum class ClockStyle { Off, H24, H12 };

}  // namespace kelvo
