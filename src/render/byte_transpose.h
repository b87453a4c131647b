// Sixteen strips of bytes turned into sixteen rows: how both casters, which paint a ray's
// column into a strip of its own, write sixteen columns of the picture as rows.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace voxflight {

// v[k] holds bytes j = 0..15 of strip k; afterwards v[j] holds byte j of strips 0..15. Each round
// moves byte j of vector k to byte (2j + k / 8) mod 16 of vector 2 (k mod 8) + j / 8: the 8-bit
// index (k, j) turns left by one bit, and four rounds swap k and j.
inline void TransposeBytes16(__m128i (&v)[16]) {
  for (int round = 0; round < 4; ++round) {
    __m128i w[16];
    for (int m = 0; m < 8; ++m) {
      w[2 * m] = _mm_unpacklo_epi8(v[m], v[m + 8]);
      w[2 * m + 1] = _mm_unpackhi_epi8(v[m], v[m + 8]);
    }
    std::memcpy(v, w, sizeof v);
  }
}

}  // namespace voxflight
#endif
