// Target creation, motion and the box test.
#include "world/targets.h"

#include "tables/random.h"
#include "tables/rounding.h"

namespace voxflight {
namespace {

int32_t SpeedAwayFromLowEdge(Random& rng) { return RoundHalfEven(rng.Next() * 150.0 + 50.0); }
int32_t SpeedAwayFromHighEdge(Random& rng) { return RoundHalfEven(-(rng.Next() * 150.0 + 50.0)); }

}  // namespace

// last_target is an inclusive index and must stay below kTargetSlots; -1 creates nothing.
void CreateTargets(Targets& t, int last_target, Random& rng) {
  for (int i = 0; i <= last_target; ++i) {
    // Separate statements fix the draw order, so a given generator state yields the same targets.
    const double u1 = rng.Next();
    const double u2 = rng.Next();
    const double u3 = rng.Next();
    const double u4 = rng.Next();
    Target& target = t.targets[static_cast<size_t>(i)];
    // Starting positions span 30000 to 100000, inside both turn-back lines.
    target.x = RoundHalfEven(u1 * 70000.0 + 30000.0);
    target.y = RoundHalfEven(u2 * 70000.0 + 30000.0);
    target.dx = RoundHalfEven(200.0 - u3 * 400.0);
    target.dy = RoundHalfEven(200.0 - u4 * 400.0);
    // A slow speed becomes +50 whatever its sign.
    if (-50 < target.dx && target.dx < 50) target.dx = 50;
    if (-50 < target.dy && target.dy < 50) target.dy = 50;
  }
}

// Only the speed changes, never the position. A target at x = 105150 leaving at -50 is still past
// the line for two more moves, and each BounceTarget call there draws a fresh speed.
void BounceTarget(Target& target, Random& rng) {
  if (target.x > kTurnBackHigh) target.dx = SpeedAwayFromHighEdge(rng);
  if (target.x < kTurnBackLow) target.dx = SpeedAwayFromLowEdge(rng);
  if (target.y > kTurnBackHigh) target.dy = SpeedAwayFromHighEdge(rng);
  if (target.y < kTurnBackLow) target.dy = SpeedAwayFromLowEdge(rng);
}

void MoveTargets(Targets& t, int last_target, Random& rng) {
  for (int i = 0; i <= last_target; ++i) {
    Target& target = t.targets[static_cast<size_t>(i)];
    StepTarget(target);
    BounceTarget(target, rng);
  }
}

// Boxes are copies that StepTarget does not touch, so refresh them after moving targets or
// TargetAt tests old positions.
void RefreshTargetBoxes(Targets& t, int last_target) {
  for (int i = 0; i <= last_target; ++i) {
    const Target& target = t.targets[static_cast<size_t>(i)];
    t.boxes[static_cast<size_t>(i)] = {target.x - kBoxHalf, target.x + kBoxHalf, target.y - kBoxHalf,
                                       target.y + kBoxHalf};
  }
}

int TargetAt(const Targets& t, int last_target, int32_t px, int32_t py) {
  int found = kNoTarget;
  for (int i = 0; i <= last_target; ++i) {
    const TargetBox& b = t.boxes[static_cast<size_t>(i)];
    // Edges miss: a target at x = 50000 has its box at 49700..50300, so px = 50299 can hit and
    // 50300 cannot. Later matches overwrite earlier ones.
    if (b.xmin < px && px < b.xmax && b.ymin < py && py < b.ymax) found = i;
  }
  return found;
}

}  // namespace voxflight
