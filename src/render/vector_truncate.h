// Four reals truncated to whole numbers in one vector instruction, for reals at least 0 and
// below 2^31: SSE2's truncating conversion on x86. In WebAssembly the toolchain translates that
// conversion lane by lane (out-of-range lanes differ between the two), so there the vector
// saturating truncation is used, which gives the same numbers over that range.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace voxflight {

inline __m128i TruncateNonNegative(__m128 real) {
#if defined(__wasm_simd128__)
  return wasm_i32x4_trunc_sat_f32x4(real);
#else
  return _mm_cvttps_epi32(real);
#endif
}

}  // namespace voxflight
#endif
