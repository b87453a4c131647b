// The caster's eight-sample arithmetic against the divisions and the loop it replaces, over every
// value that occurs: offsets in a cell, scales and heights, and the free unit's running minimum.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "render/sample_batch.h"

#if defined(__SSE2__)
namespace voxflight {
namespace {

namespace sb = sample_batch;
using Lanes = std::array<int16_t, 8>;

__m128i Load(const Lanes& v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data())); }
Lanes Store(__m128i v) {
  Lanes out;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data()), v);
  return out;
}

TEST(SampleBatch, TexelPairOffsetIsTheDivisionBy79OnBothAxes) {
  // Eight offsets a lane apart on x, a different eight on y, over every offset of a cell.
  for (int32_t o = 0; o < 10000; o += 8) {
    Lanes ox{};
    Lanes oy{};
    for (int k = 0; k < 8; ++k) {
      ox[static_cast<size_t>(k)] = static_cast<int16_t>(std::min(o + k, 9999));
      oy[static_cast<size_t>(k)] = static_cast<int16_t>(9999 - std::min(o + k, 9999));
    }
    const Lanes pair = Store(sb::TexelPairOffsets(Load(ox), Load(oy)));
    for (size_t k = 0; k < 8; ++k) {
      ASSERT_EQ(static_cast<uint16_t>(pair[k]), 2 * ((oy[k] / 79) * 128 + ox[k] / 79))
          << "offsets " << ox[k] << ", " << oy[k];
    }
  }
}

template <int32_t kDivisor>
void ExpectRiseIsTheDivision() {
  // Every scale up to the largest in the tables, every cached height.
  for (int32_t scale = 1; scale <= sb::RiseSplit<kDivisor>::kMostScale; ++scale) {
    for (int32_t h0 = 0; h0 < 256; h0 += 8) {
      Lanes height{};
      for (size_t k = 0; k < 8; ++k) height[k] = static_cast<int16_t>(h0 + static_cast<int32_t>(k));
      const Lanes rise = Store(sb::Rise<kDivisor>(Load(height), _mm_set1_epi16(static_cast<int16_t>(scale / kDivisor)),
                                                  _mm_set1_epi16(static_cast<int16_t>(scale % kDivisor))));
      for (size_t k = 0; k < 8; ++k) {
        ASSERT_EQ(rise[k], std::min(scale * height[k] / kDivisor, 32767))
            << "scale " << scale << " height " << height[k] << " divisor " << kDivisor;
      }
    }
  }
}

TEST(SampleBatch, RiseIsTheDivisionHeldTo32767ForEveryScaleAndHeight) {
  ExpectRiseIsTheDivision<127>();
  ExpectRiseIsTheDivision<40>();
}

TEST(SampleBatch, RunningMinimumIsTheLoopsFreeUnitBeforeEachSample) {
  // Each lane gets min(first, v_0 .. v_{i-1}): checked on falling, rising, equal and random
  // values, with the signed 16-bit extremes.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> any(-32768, 32767);
  std::vector<std::pair<Lanes, int16_t>> cases = {
      {{9, 8, 7, 6, 5, 4, 3, 2}, 10},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 199},
      {{5, 5, 5, 5, 5, 5, 5, 5}, 5},
      {{-32768, 32767, 0, -1, 1, 32767, -32768, 0}, 32767},
      {{32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767}, -1},
  };
  for (int i = 0; i < 200; ++i) {
    Lanes v;
    for (int16_t& x : v) x = static_cast<int16_t>(any(rng));
    cases.emplace_back(v, static_cast<int16_t>(any(rng)));
  }
  for (const auto& [v, first] : cases) {
    const Lanes got = Store(sb::RunningMinimumBefore(Load(v), first));
    int16_t m = first;
    for (size_t k = 0; k < 8; ++k) {
      ASSERT_EQ(got[k], m) << "lane " << k << ", first " << first;
      m = std::min(m, v[k]);
    }
  }
}

}  // namespace
}  // namespace voxflight
#endif
