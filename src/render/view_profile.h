// The settings that tell the view modes apart, and the seven profiles.
#pragma once

#include <cstdint>

namespace voxflight {

enum class StepSource { kStepDiv5, kStepDiv2, kStepFine };
enum class ScaleTable { kNear, kFar };
enum class HeightRule { kGroundPlusLift, kLift, kHalfGroundPlusTile, kTile };

struct ViewProfile {
  int16_t column_step;   // columns advanced, and AngleUnit turned, per ray
  StepSource step_source;
  int16_t sample_step;   // added to the sample count per step
  int16_t sample_limit;  // the ray ends after the sample whose count exceeds this
  ScaleTable scale_table;
  HeightRule height_rule;
  int16_t height_divisor;
  bool even_top;         // top row forced even
  int16_t fog_start;     // sample count above which colours are raised
  int16_t row_step;      // row increment of the column fill and the sky
};

inline constexpr ViewProfile kProfileMode1{2, StepSource::kStepDiv5, 1, 130, ScaleTable::kNear,
                                           HeightRule::kGroundPlusLift, 127, false, 60, 1};
inline constexpr ViewProfile kProfileMode2{1, StepSource::kStepDiv5, 1, 130, ScaleTable::kNear,
                                           HeightRule::kGroundPlusLift, 127, false, 60, 1};
inline constexpr ViewProfile kProfileMode3{4, StepSource::kStepDiv5, 1, 130, ScaleTable::kNear,
                                           HeightRule::kGroundPlusLift, 127, true, 60, 2};
inline constexpr ViewProfile kProfileMode4{2, StepSource::kStepDiv5, 1, 130, ScaleTable::kNear,
                                           HeightRule::kLift, 127, false, 60, 1};
inline constexpr ViewProfile kProfileMode5{2, StepSource::kStepFine, 1, 200, ScaleTable::kFar,
                                           HeightRule::kHalfGroundPlusTile, 40, true, 150, 2};
inline constexpr ViewProfile kProfileMode7{4, StepSource::kStepDiv2, 5, 200, ScaleTable::kFar,
                                           HeightRule::kTile, 40, true, 150, 2};
inline constexpr ViewProfile kProfileMode8{2, StepSource::kStepFine, 1, 200, ScaleTable::kFar,
                                           HeightRule::kTile, 40, false, 150, 1};

// The profile of a view mode 1..8 (modes 2 and 6 share one); nullptr for any other value.
constexpr const ViewProfile* ProfileForMode(int view_mode) {
  switch (view_mode) {
    case 1: return &kProfileMode1;
    case 2:
    case 6: return &kProfileMode2;
    case 3: return &kProfileMode3;
    case 4: return &kProfileMode4;
    case 5: return &kProfileMode5;
    case 7: return &kProfileMode7;
    case 8: return &kProfileMode8;
    default: return nullptr;
  }
}

}  // namespace voxflight
