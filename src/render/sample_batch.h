// Eight samples of a ray at once in 16-bit lanes: the texel pair each lands on, and the rise of
// its height, with results equal to the divisions they replace (the static_asserts below check
// the arithmetic for every value that occurs; the tests check the vector code itself).
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voxflight::sample_batch {

inline constexpr int kLanes = 8;

// offset / 79 for every offset 0..9999 inside a cell, as the high half of a 16-bit product
// shifted right: (offset * 53093) >> 22.
inline constexpr uint32_t kTexelFactor = 53093;
inline constexpr int kTexelShift = 6;  // after the 16 bits the high half drops
constexpr bool TexelByProductExact() {
  for (uint32_t o = 0; o < 10000; ++o) {
    if (((o * kTexelFactor) >> (16 + kTexelShift)) != o / 79) return false;
  }
  return true;
}
static_assert(TexelByProductExact());

// x / d for 0 <= x <= x_max as ((x * factor) >> 16) >> shift, factor below 2^16: the smallest
// shift for which the rounded-up factor is exact over the whole range.
struct SmallDivision {
  uint32_t factor = 0;
  int shift = -1;  // -1: no factor is exact
};
constexpr bool DividesExactly(uint32_t d, uint32_t x_max, uint32_t factor, int shift) {
  for (uint32_t x = 0; x <= x_max; ++x) {
    if (((x * factor) >> (16 + shift)) != x / d) return false;
  }
  return true;
}
constexpr SmallDivision FindSmallDivision(uint32_t d, uint32_t x_max) {
  for (int shift = 0; shift < 16; ++shift) {
    const uint64_t factor = ((uint64_t{1} << (16 + shift)) + d - 1) / d;
    if (factor >= (uint64_t{1} << 16)) break;
    if (DividesExactly(d, x_max, static_cast<uint32_t>(factor), shift)) return {static_cast<uint32_t>(factor), shift};
  }
  return {};
}

// The rise of a height h = 0..255 at a sample whose scale s = q * d + r (0 <= r < d) is
//   floor(s * h / d) = q * h + floor(r * h / d),
// where r * h < 255 * d fits 16 bits and its division is one SmallDivision. Every scale is at
// most 8000 and every divisor at least 40, so q * h <= 200 * 255 and the whole rise fits 16
// bits unsigned.
template <int32_t kDivisor>
struct RiseSplit {
  static_assert(kDivisor > 0 && 255 * (kDivisor - 1) < (1 << 16));
  static constexpr SmallDivision kPart = FindSmallDivision(kDivisor, 255 * (kDivisor - 1));
  static_assert(kPart.shift >= 0, "no 16-bit factor divides this range exactly");
  static constexpr int32_t kMostScale = 8000;
  static_assert((kMostScale / kDivisor) * 255 + 254 < (1 << 16));
  // The scalar form of what Rise computes in each lane, for the tests.
  static constexpr uint32_t Of(uint32_t scale, uint32_t height) {
    const uint32_t q = scale / kDivisor;
    const uint32_t r = scale % kDivisor;
    return q * height + (((r * height) * kPart.factor) >> (16 + kPart.shift));
  }
};
static_assert(RiseSplit<127>::Of(8000, 255) == 8000 * 255 / 127 && RiseSplit<40>::Of(8000, 255) == 8000 * 255 / 40);

#if defined(__SSE2__)
// The byte offset of each lane's (height, colour) pair in a tile's texel grid,
// 2 * (texel_y * 128 + texel_x), from its offsets 0..9999 inside the cell.
[[gnu::always_inline]] inline __m128i TexelPairOffsets(__m128i ox, __m128i oy) {
  const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(kTexelFactor));
  const __m128i tx = _mm_srli_epi16(_mm_mulhi_epu16(ox, factor), kTexelShift);
  const __m128i ty = _mm_srli_epi16(_mm_mulhi_epu16(oy, factor), kTexelShift);
  return _mm_add_epi16(_mm_slli_epi16(ty, 8), _mm_slli_epi16(tx, 1));
}

// The rise of heights 0..255 in each lane, q and r the lanes' scale / kDivisor and
// scale % kDivisor, held to 32767 so that it can be taken from a signed 16-bit row.
template <int32_t kDivisor>
[[gnu::always_inline]] inline __m128i Rise(__m128i height, __m128i q, __m128i r) {
  using Split = RiseSplit<kDivisor>;
  const __m128i part = _mm_srli_epi16(
      _mm_mulhi_epu16(_mm_mullo_epi16(r, height), _mm_set1_epi16(static_cast<int16_t>(Split::kPart.factor))),
      Split::kPart.shift);
  const __m128i rise = _mm_add_epi16(_mm_mullo_epi16(q, height), part);
  if constexpr ((Split::kMostScale / kDivisor) * 255 + 254 <= 32767) {
    return rise;
  } else {
    // min(rise, 32767) unsigned: the excess over 32767, saturated at 0, taken off.
    return _mm_sub_epi16(rise, _mm_subs_epu16(rise, _mm_set1_epi16(32767)));
  }
}

// Lane i of the result is min(first, v_0, ..., v_{i-1}): lane 0 is first itself.
[[gnu::always_inline]] inline __m128i RunningMinimumBefore(__m128i v, int16_t first) {
  const __m128i none1 = _mm_setr_epi16(32767, 0, 0, 0, 0, 0, 0, 0);
  const __m128i none2 = _mm_setr_epi16(32767, 32767, 0, 0, 0, 0, 0, 0);
  const __m128i none4 = _mm_setr_epi16(32767, 32767, 32767, 32767, 0, 0, 0, 0);
  __m128i m = _mm_or_si128(_mm_slli_si128(v, 2), _mm_cvtsi32_si128(static_cast<uint16_t>(first)));
  m = _mm_min_epi16(m, _mm_or_si128(_mm_slli_si128(m, 2), none1));
  m = _mm_min_epi16(m, _mm_or_si128(_mm_slli_si128(m, 4), none2));
  return _mm_min_epi16(m, _mm_or_si128(_mm_slli_si128(m, 8), none4));
}
#endif

}  // namespace voxflight::sample_batch
