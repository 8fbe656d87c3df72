// The product's name and version, shared by the version line, the splash screen, the Settings
// page and the HTTP User-Agent.
#pragma once

namespace kelvo {

inline constexpr const char* kCommandName = "kelvo";
inline constexpr const char* kProductName = "Kelvo";
inline constexpr const char* kMakerName = "Loomwright";
inline constexpr const char* kShortVersion = "v0.1.1a";
inline constexpr const char* kLongVersion = "0.1.1-alpha";
inline constexpr const char* kBuildDate = "2026-10-23";

}  // namespace kelvo
