// The message line: the texts the game shows on it, where and for how long.
#pragma once

#include <cstdint>

namespace voxflight {

// A hit on a target.
inline constexpr const char* kMessageTargetTerminated = "Target terminated";
// The horizon at its lowest row, and at its highest.
inline constexpr const char* kMessageGroundContact = "Warning: Ground Contact";
inline constexpr const char* kMessageRadarDetection = "Warning: Radar Detection";

// The longest message; shorter ones are padded with blanks to this length.
inline constexpr int kMessageWidth = 24;
// The text row of the message line; messages start in its first column.
inline constexpr int kMessageRow = 24;
// A message's end blanks this many columns of its row, more than any message covers.
inline constexpr int kBlankedColumns = 36;
// Frames a message stays up.
inline constexpr int16_t kMessageFrames = 10;

}  // namespace voxflight
