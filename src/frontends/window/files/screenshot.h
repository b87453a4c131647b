// Screenshots: the folder they go to, their names, and the frame written as a PNG.
#pragma once

#include <cstdint>
#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen.h"

namespace voxflight::window {

inline constexpr int32_t kLargestScreenshotScale = 16;

// The desktop's pictures folder: $XDG_PICTURES_DIR when set to an absolute path, else what the
// user's user-dirs.dirs says. Nothing when neither knows one.
std::optional<std::string> DesktopPicturesFolder();

// The screenshot folder: `pictures`/voxflight, else `home`/Pictures/voxflight; empty when
// there is no home either.
std::string ScreenshotFolder(const std::optional<std::string>& pictures, const char* home);

// The file name for a screenshot taken at `when`: voxflight-YYYY-MM-DD-HHMMSS.png, and for the
// second and later in the same second -2, -3, ... before the extension.
std::string ScreenshotName(const std::tm& when, int attempt);

// The size of the picture written: the frame's own 320x200 at scale 1; at scale N, N times
// enlarged with the 4:3 aspect of the monitor it was shown on, 320N x 240N.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize ScreenshotSize(int scale);

// The frame through its palette as a PNG of ScreenshotSize(scale), every pixel a copy of the
// nearest frame pixel (no blending); or, given a high-resolution `picture` (320N x 200N palette
// indices, N = picture_scale from 2 up), that picture through the frame's palette, pixel for
// pixel. Written whole or not at all; returns "" or the error line.
std::string WriteScreenshotPng(const std::string& path, const Screen& screen, int scale,
                               const uint8_t* picture = nullptr, int picture_scale = 1);

// Saves a screenshot into `folder` (made when missing) under a name not yet taken.
struct SavedScreenshot {
  std::string path;   // where it went
  std::string error;  // or why it did not
};
SavedScreenshot SaveScreenshot(const Screen& screen, int scale, const std::string& folder, const std::tm& when,
                               const uint8_t* picture = nullptr, int picture_scale = 1);

// Saves screenshots away from the frame loop, so that a large one (hundreds of milliseconds at
// the largest scales) does not stall the game: the frame is copied, and the folder is found,
// the picture encoded and the file written on a thread of its own, one screenshot at a time.
class ScreenshotSaver {
 public:
  explicit ScreenshotSaver(int scale) : scale_(scale) {}
  ScreenshotSaver(const ScreenshotSaver&) = delete;
  ScreenshotSaver& operator=(const ScreenshotSaver&) = delete;
  ~ScreenshotSaver() { Wait(); }

  // Starts saving `screen` as it is now, taken at `when`, or the high-resolution `picture` shown
  // over it (copied too). False when the one before is still being saved; nothing is started then.
  bool Start(const Screen& screen, const std::tm& when, const uint8_t* picture = nullptr, int picture_scale = 1);
  // The outcome of the screenshot started last, once, when it is done; nothing before.
  std::optional<SavedScreenshot> TakeResult();
  // Waits until the screenshot being saved, if any, is done.
  void Wait();

 private:
  int scale_;
  std::optional<std::string> folder_;  // found by the first screenshot
  std::unique_ptr<Screen> frame_;
  std::vector<uint8_t> picture_;  // made at the first high-resolution screenshot, for every scale
  int picture_scale_ = 1;
  SavedScreenshot result_;
  std::thread worker_;
  std::atomic<bool> done_{false};
  bool busy_ = false;
};

}  // namespace voxflight::window
