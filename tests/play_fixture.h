// The fixture of the controls and weapon tests: a flat world (render_fixture.h) with the player in
// the open at (50000, 50000), made afresh for each test, and a key run through the game's key
// handling with the mouse buttons held.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "play/controls.h"
#include "render_fixture.h"

namespace voxflight::fixture {

class FlatGameTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // A fresh game, as each test begins with (and each case of a table, where it calls this).
  virtual void Reset() {
    game_ = MakeFlatGame();
    state().player_x = 50000;
    state().player_y = 50000;
  }
  GameState& state() { return game_->state; }
  Game& game() { return *game_; }
  // The key read this pass, with the left and right mouse buttons held or not.
  void Keys(KeyText key, bool left = false, bool right = false) {
    state().key = key;
    state().mouse_left = left ? int16_t{-1} : int16_t{0};
    state().mouse_right = right ? int16_t{-1} : int16_t{0};
    ApplyKeys(game_->state, game_->tables, game_->machine.screen, game_->world.targets, game_->rng);
  }

  std::unique_ptr<Game> game_;
};

}  // namespace voxflight::fixture
