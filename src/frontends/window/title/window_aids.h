// What the window adds around the game's frame: screenshots, the crosshair, the message echo
// and the title.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/program.h"
#include "frontends/common/shot_overlay.h"
#include "frontends/window/files/screenshot.h"
#include "frontends/window/files/settings.h"
#include "frontends/window/input/input.h"
#include "frontends/window/title/message_echo.h"
#include "frontends/window/title/title_notices.h"
#include "frontends/window/video/game_window.h"
#include "platform/screen.h"

namespace voxflight::window {

// F12: the frame as shown, into the desktop's pictures folder, saved beside the frame loop.
// A failure is said and the game goes on.
class Screenshots {
 public:
  explicit Screenshots(int scale) : saver_(scale) {}

  // The frame, or the high-resolution `picture` shown in its place (scale 2 and up).
  void Take(const Screen& screen, TitleNotices& notices, const uint8_t* picture = nullptr, int picture_scale = 1);
  // Says how the screenshot being saved went, once it is done; with `wait`, waits for it.
  void Report(TitleNotices& notices, bool wait = false);
  // A screenshot asked for could not be saved.
  bool any_lost() const { return lost_; }

 private:
  ScreenshotSaver saver_;
  bool lost_ = false;
};

// Pause, crosshair, message echo and the window's notices: what the window adds around the
// game's frame, kept in step with it once per pass of the loop.
class WindowAids {
 public:
  WindowAids(Settings& settings, std::optional<std::string> settings_path)
      : settings_(settings), settings_path_(std::move(settings_path)) {}

  void AfterEvents(InputPump& input, GameWindow& window, const Game& game);
  void AfterStep(const Game& game);
  void ShowTitle(const InputPump& input, GameWindow& window, TitleNotices& notices);
  // The shot, the hit's flash and the corner over the picture, for the present that follows;
  // `round_left` the round's "m:ss" left, empty outside a round.
  // `render_scale`: the picture's, said in the corner when the settings ask for it.
  void ShowOverPicture(const InputPump& input, GameWindow& window, std::string_view round_left = {},
                       int render_scale = 1);
  // A change of a setting could not be saved.
  bool settings_lost() const { return settings_lost_; }

 private:
  Settings& settings_;
  std::optional<std::string> settings_path_;
  bool settings_lost_ = false;
  MessageEcho echo_;
  ShotWatch shots_;
  WindowTitle title_;
};

}  // namespace voxflight::window
