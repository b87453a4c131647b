// The three targets: creation, motion with bounces at the field's edges, boxes and the point-in-box test.
#pragma once

#include <array>
#include <cstdint>

namespace voxflight {

class Random;

struct Target {
  int32_t x = 0;
  int32_t y = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};

struct TargetBox {
  int32_t xmin = 0;
  int32_t xmax = 0;
  int32_t ymin = 0;
  int32_t ymax = 0;
};

inline constexpr int kTargetSlots = 11;
inline constexpr int32_t kBoxHalf = 300;
inline constexpr int kNoTarget = -1;
// A target past one of these lines turns back: below kTurnBackLow it gets a speed towards
// +x (or +y), above kTurnBackHigh one towards -x (or -y).
inline constexpr int32_t kTurnBackLow = 20000;
inline constexpr int32_t kTurnBackHigh = 105000;

struct Targets {
  std::array<Target, kTargetSlots> targets{};
  std::array<TargetBox, kTargetSlots> boxes{};
};

// Four draws per target: x, y, dx, dy; slow speeds become +50.
void CreateTargets(Targets& t, int last_target, Random& rng);
// A target's move: its speed added to its position.
inline void StepTarget(Target& target) {
  target.x += target.dx;
  target.y += target.dy;
}
// After the move: a new speed away from any turn-back line the target has passed, x first.
void BounceTarget(Target& target, Random& rng);
// The plain motion loop, when the tactical map is hidden.
void MoveTargets(Targets& t, int last_target, Random& rng);
void RefreshTargetBoxes(Targets& t, int last_target);
// The highest index whose box strictly contains the point, or kNoTarget.
int TargetAt(const Targets& t, int last_target, int32_t px, int32_t py);

}  // namespace voxflight
