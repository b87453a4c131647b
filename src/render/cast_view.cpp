// The ray-caster as the frame loop runs it.
//
// This is the one place in the program where speed shapes the code. It draws exactly the frame
// that CastViewReference draws, byte for byte, with the same seen_target and target boxes (the
// tests hold the two side by side), but it gets there with far less work per sample:
//  - each of the seven profiles has its own copy of the loop, with the profile's numbers as
//    constants, so no per-sample test asks which rule or table applies;
//  - a ray is cut into runs of samples that stay inside one cell, inside or outside the same
//    target boxes, and before or beyond the fog start. Within a run the cell's tile, the target,
//    whether the colour takes fog and the end of the run are fixed, so a sample costs two
//    subtractions for the offsets inside the cell, two look-ups in one table for the texel
//    (cell_walk.h; the tests prove them equal to the divisions), one byte for the height under
//    the profile's rule (CastCache) and one multiplication for the rise;
//  - the division of scale x height by the height divisor is a multiplication by a reciprocal
//    that is exact over every product that occurs, folded with the scale into one factor per
//    sample count, computed once per frame together with scale + vertical_offset and the fog;
//  - the target boxes become, once per ray, the steps at which the ray is inside each box, and
//    only rays that pass near a box are asked at all (ray_targets.h);
//  - a ray paints into a strip of bytes, a drawn sample with one 16-byte store, and sixteen
//    rays' strips are turned into rows and written to the framebuffer together.
// Anything outside what the frame loop can produce (an unknown profile, a position outside the
// open area, a cache not built) is drawn by the reference.
#include "render/cast_view.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "state/game_state.h"
#include "platform/screen.h"
#include "world/map_grid.h"
#include "world/cast_cache.h"
#include "render/byte_transpose.h"
#include "render/cell_walk.h"
#include "render/exact_reciprocal.h"
#include "render/ray_targets.h"
#include "tables/lookup_tables.h"
#include "tables/palette.h"
#include "world/world.h"



namespace voxflight {

// bench/run_count.cpp compiles this file again with VOXFLIGHT_CAST_COUNTS to count the rays'
// runs and what ends each; without it the notes are nothing.
#if defined(VOXFLIGHT_CAST_COUNTS)
namespace run_count {
void NoteRun(int32_t count, bool ray_end, int32_t cell_end, int32_t fog_end, int32_t target_end);
void NoteRay(bool filled);
}  // namespace run_count
#define VOXFLIGHT_NOTE_RUN(...) run_count::NoteRun(__VA_ARGS__)
#define VOXFLIGHT_NOTE_RAY(...) run_count::NoteRay(__VA_ARGS__)
#else
#define VOXFLIGHT_NOTE_RUN(...) static_cast<void>(0)
#define VOXFLIGHT_NOTE_RAY(...) static_cast<void>(0)
#endif

namespace {

using cell_walk::kEndless;

constexpr bool SameProfile(const ViewProfile& a, const ViewProfile& b) {
  return a.column_step == b.column_step && a.step_source == b.step_source && a.sample_step == b.sample_step &&
         a.sample_limit == b.sample_limit && a.scale_table == b.scale_table && a.height_rule == b.height_rule &&
         a.height_divisor == b.height_divisor && a.even_top == b.even_top && a.fog_start == b.fog_start &&
         a.row_step == b.row_step;
}

// scale is at most 8000 (FarScale[1]) and a cached height at most 255.
static_assert(ReciprocalExactBelow(127, 8000 * 256) && ReciprocalExactBelow(40, 8000 * 256));

// The largest step component of a source: |StepX| and |StepY| are at most 1000.
constexpr int32_t MaxStepOf(StepSource source) {
  switch (source) {
    case StepSource::kStepDiv5: return 200;
    case StepSource::kStepDiv2: return 500;
    case StepSource::kStepFine: return 100;
  }
  return 1000;
}

// Everything a frame's rays share.
template <ViewProfile P>
struct FrameSetup {
  static constexpr int32_t kSteps = P.sample_limit / P.sample_step + 1;  // samples a ray takes at most
  static constexpr int32_t kFogStep = P.fog_start / P.sample_step + 1;   // the first step whose colour is raised

  // Indexed by the step n = 1..kSteps, whose sample count is n * sample_step. With
  // lift = height * rise_factor, so that rise = lift >> 32, and
  // threshold = ((scale + vertical_offset + 1) << 32) - 1:
  //   top_row = (threshold - lift) >> 32 = scale + vertical_offset - rise,
  // one subtraction and one shift; the shift floors, as the division does for rise >= 0.
  std::array<int64_t, kSteps + 1> threshold{};
  std::array<uint64_t, kSteps + 1> rise_factor{};  // scale * Reciprocal(height_divisor)
  std::array<int32_t, kSteps + 1> fog{};           // colour added beyond fog_start
  const uint8_t* texels[kTileKinds] = {};  // height, colour pairs under the profile's height rule
  // The tile kind of each cell of the map grid, row by row: a run finds its cell's with one byte.
  std::array<uint8_t, kMapGridSize * kMapGridSize> kind{};
  // Targets whose boxes some sample of this frame could lie in.
  int near_count = 0;
  std::array<NearBox, kTargetSlots> near{};
};

template <ViewProfile P>
int32_t StepOf(const AngleTable<int16_t>& coarse, const AngleTable<int16_t>& fine, int angle) {
  if constexpr (P.step_source == StepSource::kStepDiv5) return coarse[angle] / 5;
  if constexpr (P.step_source == StepSource::kStepDiv2) return coarse[angle] / 2;
  if constexpr (P.step_source == StepSource::kStepFine) return fine[angle];
}

// The rows a profile paints, as units: row u * row_step is unit u.
template <ViewProfile P>
constexpr int32_t kUnits = kScreenHeight / P.row_step;
// The profiles that paint every second row also force the top row even, and no other does.
constexpr bool EvenTopOnEveryOtherRow(const ViewProfile& p) { return p.even_top == (p.row_step == 2); }
static_assert(EvenTopOnEveryOtherRow(kProfileMode1) && EvenTopOnEveryOtherRow(kProfileMode2) &&
              EvenTopOnEveryOtherRow(kProfileMode3) && EvenTopOnEveryOtherRow(kProfileMode4) &&
              EvenTopOnEveryOtherRow(kProfileMode5) && EvenTopOnEveryOtherRow(kProfileMode7) &&
              EvenTopOnEveryOtherRow(kProfileMode8));

// A ray paints its column into a strip of units first, and sixteen rays' strips go to the
// framebuffer together once they are done (WriteStrips): a drawn sample is one store into the
// strip instead of a fill down the framebuffer's column, one row 320 bytes from the next. The
// strip has room for 16 units below unit 0, where the stores of the samples near the top land.
inline constexpr int32_t kBlock = 16;
struct alignas(kBlock) Strip {
  // One array, so that a pointer into the margin stays inside it.
  uint8_t bytes[kBlock + kScreenHeight];
  uint8_t* units() { return bytes + kBlock; }
  const uint8_t* units() const { return bytes + kBlock; }
};

// A drawn sample stores its colour over kSpan units (one 16-byte store, from eight copies made by
// one multiplication or looked up), which a strip's margin below unit 0 has room for.
inline constexpr int32_t kSpan = 16;
static_assert(kSpan <= kBlock);
inline constexpr uint64_t kEightOnes = 0x0101010101010101;
[[gnu::always_inline]] inline void StoreSpan(uint8_t* at, uint64_t eight) {
#if defined(__SSE2__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_set1_epi64x(static_cast<long long>(eight)));
#else
  std::memcpy(at, &eight, 8);
  std::memcpy(at + 8, &eight, 8);
#endif
}

// Eight copies of each colour a fogged sample can end with: entry c + fog holds the cached
// colour c raised by the fog and held to the landscape's highest colour, so that a drawn
// fogged sample takes one look-up instead of an add, a clamp and a multiplication.
inline constexpr int32_t kMostFog = 127;
inline constexpr std::array<uint64_t, 256 + kMostFog + 1> kFoggedEight = [] {
  std::array<uint64_t, 256 + kMostFog + 1> t{};
  for (size_t v = 0; v < t.size(); ++v) t[v] = std::min<uint64_t>(v, kColourLandscapeMax) * kEightOnes;
  return t;
}();

// The samples first .. first + count - 1 of a ray, all in one cell and one target state, front
// to back; false once the column is full. `free` is the highest unit still unpainted.
//
// In units a sample whose top row falls in unit `top` is drawn when top < free (every row
// painted: a top row equal to the free row is not drawn) or top <= free (every second row: the
// free row is odd and top & ~1 <= it), and then paints units top .. free; free becomes top - 1.
// A drawn sample stores its colour over units free - 15 .. free. The units above top among them
// lie above the new free, so a farther sample or the sky stores over each of them before the
// ray is done. Only spans of 16 units or more, and tops within two units of the column's top,
// where the column may fill, go the long way.
template <ViewProfile P, bool kInTarget, bool kFogged>
[[gnu::always_inline]] inline bool DrawRun(const FrameSetup<P>& f, int32_t first, int32_t count, int32_t ox,
                                           int32_t oy, int32_t step_x, int32_t step_y, const uint8_t* texels,
                                           ptrdiff_t& free_io, uint8_t* strip, int column, int target,
                                           GameState& state) {
  constexpr bool kEveryRow = P.row_step == 1;
  constexpr int32_t kCrosshairUnit = kCrosshairRow / P.row_step;
  constexpr ptrdiff_t kLastFree = kEveryRow ? 0 : -1;  // the column is full at free <= kLastFree
  ptrdiff_t free = free_io;
  const size_t end = static_cast<size_t>(first + count);
  const int64_t* const threshold = f.threshold.data() + end;
  const uint64_t* const rise_factor = f.rise_factor.data() + end;
  [[maybe_unused]] const int32_t* const fog = f.fog.data() + end;
  static_assert(FrameSetup<P>::kSteps * P.sample_step - P.fog_start <= kMostFog);
  for (ptrdiff_t i = -count; i != 0; ++i) {
    // The texel's (height, colour) pair at 2 * (texel_row * 128 + texel_col). One small table
    // serves both axes, which keeps more of the grids in the first-level cache.
    const size_t pair = (size_t{cell_walk::kTexelOfOffset[static_cast<size_t>(oy)]} << 8) +
                        (size_t{cell_walk::kTexelOfOffset[static_cast<size_t>(ox)]} << 1);
    ox -= step_x;
    oy -= step_y;
    const auto lift = static_cast<int64_t>(texels[pair] * rise_factor[i]);
    const int64_t top_row = (threshold[i] - lift) >> 32;
    const auto top = static_cast<ptrdiff_t>(kEveryRow ? top_row : top_row >> 1);  // the shift floors: top_row & ~1
    if (kEveryRow ? top >= free : top > free) continue;  // not drawn
    // Before the fog the cached colour is at most 127 already.
    const uint64_t eight = kInTarget  ? kColourTarget * kEightOnes
                           : kFogged ? kFoggedEight[static_cast<size_t>(texels[pair + 1] + fog[i])]
                                     : texels[pair + 1] * kEightOnes;
    StoreSpan(strip + free - (kSpan - 1), eight);
    if (kInTarget && column == kCrosshairColumn && std::max<ptrdiff_t>(top, 0) <= kCrosshairUnit &&
        kCrosshairUnit <= free) {
      // Only the sample painted under the crosshair names the target a shot will take.
      state.seen_target = static_cast<int16_t>(target);
    }
    // free - top >= kSpan or top <= 1, as one test of a sign.
    if (((top - 2) | (top + (kSpan - 1) - free)) < 0) [[unlikely]] {
      for (ptrdiff_t u = free - kSpan; u >= std::max<ptrdiff_t>(top, 0); u -= kSpan) {
        StoreSpan(strip + u - (kSpan - 1), eight);
      }
      free = top - 1;
      if (free <= kLastFree) {
        free_io = free;
        return false;
      }
      continue;
    }
    free = top - 1;
  }
  free_io = free;
  return true;
}

template <ViewProfile P>
[[gnu::always_inline]] inline int32_t CastRay(const FrameSetup<P>& f, const GameState& s, int32_t step_x,
                                              int32_t step_y, Strip& strip, int column,
                                              GameState& state) {
  RayTargets ray_targets;
  if (f.near_count > 0) {
    FindRayTargets(std::span<const NearBox>(f.near.data(), static_cast<size_t>(f.near_count)), s.player_x,
                   s.player_y, step_x, step_y, FrameSetup<P>::kSteps, ray_targets);
  }
  cell_walk::RayWalk walk(s.player_x, s.player_y, step_x, step_y, FrameSetup<P>::kSteps);
  ptrdiff_t free = kUnits<P> - 1;
  bool open = true;
  for (;;) {
    // A run also ends where the ray enters or leaves a target box, and where the fog begins.
    int target = kNoTarget;
    const int32_t n = walk.n();
    const bool fogged = n >= FrameSetup<P>::kFogStep;
    const int32_t cap = std::min(ray_targets.count > 0 ? ray_targets.Around(n, target) : kEndless,
                                 fogged ? kEndless : FrameSetup<P>::kFogStep - n);
    bool last = false;
    const int32_t count = walk.RunLength(cap, last);
    VOXFLIGHT_NOTE_RUN(count, last, walk.InCell(), fogged ? kEndless : FrameSetup<P>::kFogStep - n,
                       [&] {
                         int unused = kNoTarget;
                         return ray_targets.count > 0 ? ray_targets.Around(n, unused) : kEndless;
                       }());
    const size_t kind = f.kind[static_cast<size_t>(walk.y().cell * kMapGridSize + walk.x().cell)];
    const auto draw = [&]<bool kInTarget, bool kFogged>() {
      return DrawRun<P, kInTarget, kFogged>(f, n, count, walk.x().offset, walk.y().offset, step_x, step_y,
                                             f.texels[kind], free, strip.units(), column, target, state);
    };
    open = target == kNoTarget
               ? (fogged ? draw.template operator()<false, true>() : draw.template operator()<false, false>())
               : draw.template operator()<true, true>();
    if (!open || last) break;
    walk.Skip(count);
  }
  VOXFLIGHT_NOTE_RAY(!open);
  // A full column gets no sky; with every row painted, a column that fills at free row 0 keeps
  // row 0 as it was. The units from the one returned up hold the column.
  if (open) {
    std::memset(strip.units(), kColourSky, static_cast<size_t>(free + 1));
    return 0;
  }
  return free < 0 ? 0 : static_cast<int32_t>(free + 1);
}

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define VOXFLIGHT_AVX2_ROWS 1
// Whether this processor runs AVX2, asked once.
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

// Rows from .. 15 of a transposed block (v[j] the bytes of row j) spread to the column step
// and merged with the columns between, 32 bytes at a time: one widening and one merge where
// SSE2 takes two or four of each.
template <int32_t kStep, int32_t kStride>
[[gnu::target("avx2")]] void MergeRowsAvx2(const __m128i* v, uint8_t* rows, size_t from) {
  // The columns between keep their bytes: 0xFF00 in each 16-bit or 0xFFFFFF00 in each 32-bit lane.
  const __m256i keep = kStep == 2 ? _mm256_set1_epi16(static_cast<int16_t>(0xFF00))
                                  : _mm256_set1_epi32(static_cast<int32_t>(0xFFFFFF00));
  static_assert(kStep == 2 || kStep == 4);
  constexpr size_t kVectors = kStep / 2;  // 32-byte pieces of a row of sixteen rays
#pragma GCC unroll 16
  for (size_t j = from; j < kBlock; ++j) {
    __m256i* const row = reinterpret_cast<__m256i*>(rows + j * kStride);
    __m256i painted[kVectors];
    if constexpr (kStep == 2) {
      painted[0] = _mm256_cvtepu8_epi16(v[j]);
    } else {
      painted[0] = _mm256_cvtepu8_epi32(v[j]);
      painted[1] = _mm256_cvtepu8_epi32(_mm_unpackhi_epi64(v[j], v[j]));
    }
    for (size_t k = 0; k < kVectors; ++k) {
      _mm256_storeu_si256(row + k, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(row + k), keep), painted[k]));
    }
  }
}
#endif

// Sixteen strips into the framebuffer: rays k = 0..15 of a group at columns
// first + k * column_step, units from lowest[k] up, every other pixel left as it is.
// Blocks of 16 units are turned from strips into rows of 16 bytes (four rounds of byte
// interleaving take the 16 x 16 bytes to their transpose), then spread to the profile's
// column step and merged with the columns between. Only unit 0 may be left out (the ray whose
// column filled at row 0), so it goes pixel by pixel and the blocks cover units 1 and up;
// the last block overlaps the one before and writes only the rows that one left.
template <ViewProfile P, bool kAvx2>
void WriteStrips(const std::array<Strip, kBlock>& strips, const std::array<int32_t, kBlock>& lowest,
                 uint8_t* first) {
  constexpr int32_t kStride = kScreenWidth * P.row_step;
  constexpr int32_t kStep = P.column_step;
  static_assert(kUnits<P> >= 1 + kBlock);
  for (size_t k = 0; k < kBlock; ++k) {
    if (lowest[k] == 0) first[k * kStep] = strips[k].units()[0];
  }
  // The block of units unit .. unit + 15; its rows from `from` on go to the frame.
  const auto write_block = [&](int32_t unit, size_t from) {
#if defined(__SSE2__)
    __m128i v[kBlock];
    for (size_t k = 0; k < kBlock; ++k) {
      v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strips[k].units() + unit));
    }
    TransposeBytes16(v);
#if defined(VOXFLIGHT_AVX2_ROWS)
    if constexpr (kAvx2 && kStep != 1) {
      MergeRowsAvx2<kStep, kStride>(v, first + static_cast<size_t>(unit) * kStride, from);
      return;
    }
#endif
    const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 16
    for (size_t j = from; j < kBlock; ++j) {
      uint8_t* row = first + (static_cast<size_t>(unit) + j) * kStride;
      const auto merge = [](uint8_t* at, __m128i painted, __m128i keep) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_and_si128(old, keep), painted));
      };
      if constexpr (kStep == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), v[j]);
      } else if constexpr (kStep == 2) {
        const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
        merge(row, _mm_unpacklo_epi8(v[j], zero), keep);
        merge(row + 16, _mm_unpackhi_epi8(v[j], zero), keep);
      } else {
        static_assert(kStep == 4);
        const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFFFFFF00));
        const __m128i lo = _mm_unpacklo_epi8(v[j], zero);
        const __m128i hi = _mm_unpackhi_epi8(v[j], zero);
        merge(row, _mm_unpacklo_epi16(lo, zero), keep);
        merge(row + 16, _mm_unpackhi_epi16(lo, zero), keep);
        merge(row + 32, _mm_unpacklo_epi16(hi, zero), keep);
        merge(row + 48, _mm_unpackhi_epi16(hi, zero), keep);
      }
    }
#else
    for (size_t k = 0; k < kBlock; ++k) {
      for (size_t j = from; j < kBlock; ++j) first[k * kStep + (unit + j) * kStride] = strips[k].units()[unit + j];
    }
#endif
  };
  constexpr int32_t kWhole = (kUnits<P> - 1) / kBlock;  // whole blocks from unit 1
  for (int32_t b = 0; b < kWhole; ++b) write_block(1 + b * kBlock, 0);
  constexpr int32_t kLeft = kUnits<P> - 1 - kWhole * kBlock;
  if constexpr (kLeft > 0) write_block(kUnits<P> - kBlock, static_cast<size_t>(kBlock - kLeft));
}

template <ViewProfile P>
void Cast(GameState& s, const LookupTables& t, World& world, uint8_t* framebuffer, [[maybe_unused]] bool avx2) {
  RefreshTargetBoxes(world.targets, s.last_target);
  FrameSetup<P> f;
  const auto& scale_table = P.scale_table == ScaleTable::kNear ? t.NearScale : t.FarScale;
  constexpr uint64_t kReciprocal = Reciprocal(P.height_divisor);
  for (int32_t n = 1; n <= FrameSetup<P>::kSteps; ++n) {
    const int32_t sample = n * P.sample_step;
    const int32_t scale = scale_table[static_cast<size_t>(sample)];
    f.threshold[static_cast<size_t>(n)] = (int64_t{scale} + s.vertical_offset + 1) * (int64_t{1} << 32) - 1;
    f.rise_factor[static_cast<size_t>(n)] = static_cast<uint64_t>(scale) * kReciprocal;
    f.fog[static_cast<size_t>(n)] = sample > P.fog_start ? sample - P.fog_start : 0;
  }
  const CastCache& cache = world.cast_cache;
  for (size_t kind = 0; kind < kTileKinds; ++kind) {
    f.texels[kind] = cache.texel[static_cast<size_t>(P.height_rule)][kind].data();
  }
  for (size_t row = 0; row < kMapGridSize; ++row) {
    for (size_t column = 0; column < kMapGridSize; ++column) {
      f.kind[row * kMapGridSize + column] = UsesCoarseTile(world.map_grid[row][column]) ? 1 : 0;
    }
  }
  // A sample of step n lies at most n * MaxStepOf from the player on either axis.
  constexpr int32_t kReach = FrameSetup<P>::kSteps * MaxStepOf(P.step_source);
  for (int i = 0; i <= s.last_target; ++i) {
    const TargetBox& b = world.targets.boxes[static_cast<size_t>(i)];
    if (b.xmax <= s.player_x - kReach || b.xmin >= s.player_x + kReach || b.ymax <= s.player_y - kReach ||
        b.ymin >= s.player_y + kReach) {
      continue;
    }
    f.near[static_cast<size_t>(f.near_count++)] = SeenFrom(b, static_cast<int16_t>(i), s.player_x, s.player_y);
  }

  // The rays from the left, sixteen at a time: ray r at column r * column_step turns
  // r * column_step from heading + 160.
  static_assert(kScreenWidth % (kBlock * P.column_step) == 0);
  std::array<Strip, kBlock> strips;
  std::array<int32_t, kBlock> lowest;
  for (int group = 0; group < kScreenWidth; group += kBlock * P.column_step) {
    for (size_t k = 0; k < kBlock; ++k) {
      const int column = group + static_cast<int>(k) * P.column_step;
      const int ray_angle = s.heading + 160 - column;
      const int32_t step_x = StepOf<P>(t.StepX, t.StepXFine, ray_angle);
      const int32_t step_y = StepOf<P>(t.StepY, t.StepYFine, ray_angle);
      lowest[k] = CastRay<P>(f, s, step_x, step_y, strips[k], column, s);
    }
#if defined(VOXFLIGHT_AVX2_ROWS)
    if (avx2) {
      WriteStrips<P, true>(strips, lowest, framebuffer + group);
      continue;
    }
#endif
    WriteStrips<P, false>(strips, lowest, framebuffer + group);
  }
}

// The states the frame loop produces; for these the fast caster's integer ranges hold.
bool InReach(const GameState& s, const World& world) {
  return world.cast_cache.ready && s.player_x > kOpenLow && s.player_x < kOpenHigh && s.player_y > kOpenLow &&
         s.player_y < kOpenHigh && s.heading >= 0 && s.heading < kFullTurn && s.vertical_offset >= kLowestHorizon &&
         s.vertical_offset <= kHighestHorizon && s.last_target >= 0 && s.last_target < kTargetSlots;
}

// The fast caster for the states and profiles the frame loop produces, anything else by the
// reference; `avx2` lets the strips' rows go 32 bytes at a time where the processor has it.
void CastFast(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
              uint8_t* framebuffer, bool avx2) {
  if (InReach(state, world)) {
    if (SameProfile(profile, kProfileMode1)) return Cast<kProfileMode1>(state, tables, world, framebuffer, avx2);
    if (SameProfile(profile, kProfileMode2)) return Cast<kProfileMode2>(state, tables, world, framebuffer, avx2);
    if (SameProfile(profile, kProfileMode3)) return Cast<kProfileMode3>(state, tables, world, framebuffer, avx2);
    if (SameProfile(profile, kProfileMode4)) return Cast<kProfileMode4>(state, tables, world, framebuffer, avx2);
    if (SameProfile(profile, kProfileMode5)) return Cast<kProfileMode5>(state, tables, world, framebuffer, avx2);
    if (SameProfile(profile, kProfileMode7)) return Cast<kProfileMode7>(state, tables, world, framebuffer, avx2);
    if (SameProfile(profile, kProfileMode8)) return Cast<kProfileMode8>(state, tables, world, framebuffer, avx2);
  }
  CastViewReference(profile, state, tables, world, framebuffer);
}

}  // namespace

void CastView(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
              uint8_t* framebuffer) {
#if defined(VOXFLIGHT_AVX2_ROWS)
  CastFast(profile, state, tables, world, framebuffer, kHasAvx2);
#else
  CastFast(profile, state, tables, world, framebuffer, false);
#endif
}

void CastViewWithoutAvx2(const ViewProfile& profile, GameState& state, const LookupTables& tables, World& world,
                         uint8_t* framebuffer) {
  CastFast(profile, state, tables, world, framebuffer, false);
}

}  // namespace voxflight
