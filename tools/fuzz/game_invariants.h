// What must hold after every pass, whatever the input: the checks shared by the game fuzz target
// and the long flight. Each check returns nullptr or a fixed text naming the broken rule, so
// checking allocates nothing and the frame loop stays allocation-free around it.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/game.h"
#include "play/controls.h"
#include "play/tactical_map.h"
#include "play/weapon.h"
#include "world/targets.h"

namespace voxflight::robust {

inline bool InRange(int v, int lo, int hi) { return lo <= v && v <= hi; }

inline bool TargetSpeedOk(int32_t v) { return InRange(v, -200, -50) || InRange(v, 50, 200); }

// The rules of the running game, checked after a whole pass of the frame loop.
inline const char* CheckRunning(const Game& game) {
  const GameState& s = game.state;
  if (!(kOpenLow < s.player_x && s.player_x < kOpenHigh)) return "player_x left the open area";
  if (!(kOpenLow < s.player_y && s.player_y < kOpenHigh)) return "player_y left the open area";
  if (!InRange(s.heading, 0, 1799)) return "heading outside 0..1799";
  if (!InRange(s.vertical_offset, kLowestHorizon, kHighestHorizon)) return "vertical_offset outside its limits";
  if (!InRange(s.view_mode, 1, 8)) return "view_mode outside 1..8";
  if (s.map_shown != 0 && s.map_shown != 1) return "map_shown neither 0 nor 1";
  // A shot sets kLaserFrames and the same pass counts it down once.
  if (!InRange(s.laser_timer, 0, kLaserFrames - 1)) return "laser_timer above a shot's count after a pass";
  // A message sets kMessageFrames and the same pass shows it once.
  if (!InRange(s.message_timer, 0, kMessageFrames - 1)) return "message_timer above a message's count after a pass";
  if (s.message.size() > static_cast<size_t>(kMessageWidth)) return "message longer than the message line";
  if (!s.message.empty() && s.message != kMessageTargetTerminated && s.message != kMessageGroundContact &&
      s.message != kMessageRadarDetection) {
    return "message is not one of the fixed texts";
  }
  if (s.last_target != 2) return "last_target changed";
  if (!InRange(s.seen_target, 0, s.last_target)) return "seen_target outside 0..last_target";
  if (s.mouse_left != 0 && s.mouse_left != -1) return "mouse_left neither 0 nor -1";
  if (s.mouse_right != 0 && s.mouse_right != -1) return "mouse_right neither 0 nor -1";
  if (!InRange(s.mouse_x, 0, kMouseLargestX)) return "mouse_x outside its range";
  if (!InRange(s.mouse_y, 0, kMouseLargestY)) return "mouse_y outside its range";
  if (s.key.size() > 2) return "key longer than two characters";
  // The player's dot is (0, 0) until the map is first plotted, then always inside the panel.
  if (!(s.map_dot_x == 0 && s.map_dot_y == 0) &&
      !(InRange(s.map_dot_x, kMapLeft, kMapRight) && InRange(s.map_dot_y, kMapTop, kMapBottom))) {
    return "player's map dot outside the panel";
  }
  const Targets& t = game.world.targets;
  for (int i = 0; i < kTargetSlots; ++i) {
    const Target& target = t.targets[static_cast<size_t>(i)];
    if (i > s.last_target) {
      if (target.x != 0 || target.y != 0 || target.dx != 0 || target.dy != 0) return "unused target slot written";
      continue;
    }
    // At most one step of the fastest speed, 200, past a turn-back line.
    constexpr int32_t kLow = kTurnBackLow - 200;
    constexpr int32_t kHigh = kTurnBackHigh + 200;
    if (!InRange(target.x, kLow, kHigh) || !InRange(target.y, kLow, kHigh)) {
      return "target more than a step past a turn-back line";
    }
    if (!TargetSpeedOk(target.dx) || !TargetSpeedOk(target.dy)) return "target speed outside -200..-50, 50..200";
  }
  const MouseDriver& mouse = game.machine.mouse;
  if (mouse.x_min() != 0 || mouse.x_max() != kMouseLargestX || mouse.y_min() != 0 || mouse.y_max() != kMouseLargestY) {
    return "mouse ranges changed";
  }
  if (!InRange(mouse.x(), 0, kMouseLargestX) || !InRange(mouse.y(), 0, kMouseLargestY)) {
    return "mouse pointer outside its ranges";
  }
  if (mouse.cursor_level() >= 0) return "mouse cursor shown";
  return nullptr;
}

// The rules of the no-mouse line input.
inline const char* CheckReadingLine(const Game& game) {
  const std::string_view text = game.line_input.text();
  if (text.size() > static_cast<size_t>(LineInput::kMaxLength)) return "line input longer than 255 characters";
  for (char c : text) {
    if (c < 32 || c > 126) return "line input kept an unprintable character";
  }
  return nullptr;
}

// Rules for every phase: the devices stay within their own bounds.
inline const char* CheckDevices(const Game& game) {
  const Screen& screen = game.machine.screen;
  if (!InRange(screen.cursor_row(), 1, kTextRows) || !InRange(screen.cursor_column(), 1, kTextColumns)) {
    return "text cursor off the grid";
  }
  if (!InRange(game.machine.keyboard.pending(), 0, Keyboard::kCapacity)) return "key buffer count out of range";
  if (game.rng.state() > Random::kMask) return "generator state wider than 24 bits";
  return nullptr;
}

inline const char* Check(const Game& game) {
  if (const char* e = CheckDevices(game)) return e;
  switch (game.phase) {
    case Phase::kRunning:
      return CheckRunning(game);
    case Phase::kReadingLine:
      return CheckReadingLine(game);
    case Phase::kEnded:  // by Escape from the frame loop, or by Enter on the no-mouse line
      return game.line_input.done() ? CheckReadingLine(game) : CheckRunning(game);
    case Phase::kLoaded:
    case Phase::kFailed:
      return "game not started";
  }
  return "unknown phase";
}

// Everything start-up builds that no pass may change: the tables, the field, the textures, the
// relief, the caster's recast grids and the palette. A write past the end of the framebuffer, or of any table or grid,
// lands in one of these neighbours inside the same object, where the address sanitizer
// cannot see it, so comparing them with a pristine copy is what catches it.
inline const char* CheckConstants(const Game& game, const Game& pristine) {
  const LookupTables& a = game.tables;
  const LookupTables& b = pristine.tables;
  if (a.RowOffset != b.RowOffset || a.LiftTable != b.LiftTable || a.HalfTable != b.HalfTable ||
      a.NearScale != b.NearScale || a.FarScale != b.FarScale || a.CellBase != b.CellBase) {
    return "fixed tables changed";
  }
  for (int d = kAngleTableFirst; d <= kAngleTableLast; ++d) {
    if (a.SinTable[d] != b.SinTable[d] || a.CosTable[d] != b.CosTable[d] || a.StepX[d] != b.StepX[d] ||
        a.StepY[d] != b.StepY[d] || a.StepXFine[d] != b.StepXFine[d] || a.StepYFine[d] != b.StepYFine[d]) {
      return "angle tables changed";
    }
  }
  const World& w = game.world;
  const World& p = pristine.world;
  if (w.map_grid != p.map_grid) return "map grid changed";
  if (w.fine_tile != p.fine_tile) return "fine tile changed";
  if (w.coarse_tile != p.coarse_tile) return "coarse tile changed";
  if (w.height_map != p.height_map) return "height map changed";
  // The caster's recast grids: built for every world the generator makes, then never touched.
  if (!w.cast_cache.ready) return "cast cache not built";
  if (w.cast_cache != p.cast_cache) {
    return "cast cache changed";
  }
  if (game.machine.screen.palette() != pristine.machine.screen.palette()) return "palette changed";
  for (int i = 0; i < kTargetSlots; ++i) {
    if (i > game.state.last_target) {
      const TargetBox& box = w.targets.boxes[static_cast<size_t>(i)];
      if (box.xmin != 0 || box.xmax != 0 || box.ymin != 0 || box.ymax != 0) return "unused target box written";
    }
  }
  return nullptr;
}

}  // namespace voxflight::robust
