// Whole numbers in decimal digits, with the range checked before anything can overflow.
#include "frontends/common/whole_number.h"

namespace voxflight {

WholeNumberRead ReadWholeNumber(std::string_view text, int64_t lo, int64_t hi, int64_t& value) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return WholeNumberRead::kNotANumber;
  int64_t v = 0;
  bool above = false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return WholeNumberRead::kNotANumber;
    if (!above) {
      v = v * 10 + (c - '0');
      above = v > hi;  // from here on only the form is checked: hi * 10 + 9 never overflows
    }
  }
  if (negative || above || v < lo) return WholeNumberRead::kOutOfRange;
  value = v;
  return WholeNumberRead::kInRange;
}

}  // namespace voxflight
