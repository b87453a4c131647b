// Tests of the one whole-number reader behind scripts, the settings file and the command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "frontends/common/whole_number.h"

namespace voxflight {
namespace {

TEST(WholeNumberTest, DecimalDigitsWithinTheRangeOnly) {
  using R = WholeNumberRead;
  struct Case {
    std::string_view text;
    int64_t lo, hi;
    R read;
    int64_t value;  // read when kInRange
  };
  const Case cases[] = {
      {"0", 0, 16777215, R::kInRange, 0},
      {"16777215", 0, 16777215, R::kInRange, 16777215},
      {"007", 0, 255, R::kInRange, 7},
      {"1000000000", 1, 1000000000, R::kInRange, 1000000000},
      {"16777216", 0, 16777215, R::kOutOfRange, 0},
      {"0", 1, 255, R::kOutOfRange, 0},
      {"-1", 0, 255, R::kOutOfRange, 0},
      {"-0", 0, 255, R::kOutOfRange, 0},
      {"99999999999999999999999999", 0, 16777215, R::kOutOfRange, 0},  // would overflow 64 bits
      {"", 0, 255, R::kNotANumber, 0},
      {"-", 0, 255, R::kNotANumber, 0},
      {"+1", 0, 255, R::kNotANumber, 0},
      {"0x10", 0, 255, R::kNotANumber, 0},
      {"1e2", 0, 255, R::kNotANumber, 0},
      {" 1", 0, 255, R::kNotANumber, 0},
      {"1 ", 0, 255, R::kNotANumber, 0},
      {"12ab", 0, 255, R::kNotANumber, 0},
      {"99999999999999999999x", 0, 255, R::kNotANumber, 0},  // a bad character after the range is passed
      {"1.5", 0, 255, R::kNotANumber, 0},
  };
  for (const Case& c : cases) {
    int64_t value = -7;
    EXPECT_EQ(ReadWholeNumber(c.text, c.lo, c.hi, value), c.read) << "'" << c.text << "'";
    EXPECT_EQ(value, c.read == R::kInRange ? c.value : -7) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace voxflight
