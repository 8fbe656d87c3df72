// The program's exit statuses other than those of signals (128 + the signal).
#pragma once

namespace kelvo {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

}  // namespace kelvo
