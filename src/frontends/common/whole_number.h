// Reading a whole number from text the way every file and option of the hosts writes one:
// decimal digits only, no sign, no blanks, no 0x, no exponent.
#pragma once

#include <cstdint>
#include <string_view>

namespace voxflight {

enum class WholeNumberRead {
  kInRange,     // `value` holds the number
  kOutOfRange,  // digits, or a minus sign and digits, outside lo..hi (overflow included)
  kNotANumber,  // anything else, the empty text included
};

// Reads `text` as a whole number in lo..hi (0 <= lo <= hi < 10^17); sets `value` only when in
// range.
WholeNumberRead ReadWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& value);

// True when `text` is a whole number in lo..hi, which then is in `value`.
inline bool IsWholeNumberIn(std::string_view text, int64_t lo, int64_t hi, int64_t& value) {
  return ReadWholeNumber(text, lo, hi, value) == WholeNumberRead::kInRange;
}

}  // namespace voxflight
