// Where screenshots go, how they are named, and the frame encoded as a PNG.
#include "frontends/window/files/screenshot.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/program.h"
#include "frontends/common/output_file.h"
#include "frontends/common/palette_pixels.h"
#include "frontends/common/png_file.h"
#include "frontends/window/files/user_dirs.h"

namespace voxflight::window {
namespace {

// Turns the game's frame into a PNG in a pictures folder, either on the calling thread through
// SaveScreenshot or in the background through ScreenshotSaver. Start copies the frame and hands it
// to a worker thread, which finds the folder, picks a free name, expands palette indices to RGB
// and writes the file. The caller polls TakeResult, which joins the worker and frees the saver for
// the next Start. Between those two calls the copied frame, the picture buffer and the result
// belong to the worker. Failures travel as text in the returned values.
constexpr int kMostNamesInOneSecond = 1000;

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The size test leaves one character, so the root "/" survives, and "//" becomes "/".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::string> DesktopPicturesFolder() {
  // A relative value is ignored as if the variable were unset, and the search goes on to the
  // user-dirs file.
  if (const char* set = std::getenv("XDG_PICTURES_DIR"); set != nullptr && IsAbsolute(set)) {
    return WithoutTrailingSlashes(set);
  }
  const char* home = std::getenv("HOME");
  const std::string file = UserDirsFilePath(std::getenv("XDG_CONFIG_HOME"), home);
  if (file.empty()) return std::nullopt;
  return UserDirInFile(file, "PICTURES", home != nullptr ? home : "");
}

std::string ScreenshotFolder(const std::optional<std::string>& pictures, const char* home) {
  if (pictures && IsAbsolute(*pictures)) return WithoutTrailingSlashes(*pictures) + "/voxflight";
  // The empty string is how SaveScreenshot learns that there is nowhere to save, which it reports
  // as an error.
  if (home == nullptr || *home == '\0') return {};
  return WithoutTrailingSlashes(home) + "/Pictures/voxflight";
}

std::string ScreenshotName(const std::tm& when, int attempt) {
  char suffix[16] = "";
  // The first attempt has no suffix, and attempt 2 gives "-2".
  if (attempt > 1) std::snprintf(suffix, sizeof suffix, "-%d", attempt);
  char name[96];
  std::snprintf(name, sizeof name, "voxflight-%04d-%02d-%02d-%02d%02d%02d%s.png", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, suffix);
  return name;
}

PictureSize ScreenshotSize(int scale) {
  if (scale <= 1) return {kScreenWidth, kScreenHeight};
  // The monitor showed 320x200 at 4:3, so a pixel was 6/5 as tall as wide.
  return {kScreenWidth * scale, kScreenWidth * 3 / 4 * scale};
}

namespace {

// The picture through the palette, each row made from the frame row that holds its centre and
// each frame pixel repeated `scale` times across.
void ScaledPicture(const Screen& screen, int scale, PictureSize size, std::vector<uint8_t>& rgb) {
  const RgbColours colours = PaletteRgb(screen.palette());
  const int across = scale <= 1 ? 1 : scale;
  const size_t row_bytes = static_cast<size_t>(size.width) * 3;
  rgb.resize(row_bytes * static_cast<size_t>(size.height));
  int made = -1;
  for (int y = 0; y < size.height; ++y) {
    uint8_t* row = rgb.data() + row_bytes * static_cast<size_t>(y);
    // This takes the middle of output row y, (y + 1/2) / height, in frame rows, doubled to stay in
    // whole numbers. At scale 2 the height is 480: rows 0 and 1 give 0, rows 2 to 4 give 1 (5 *
    // 200 / 960 and 9 * 200 / 960), and row 5 gives 2. At scale 1 each row maps to itself.
    const int source = static_cast<int>((int64_t{2} * y + 1) * kScreenHeight / (int64_t{2} * size.height));
    if (source == made) {
      // The row above came from the same frame row, so its bytes are copied. `made` starts at -1,
      // so row 0 never gets here and never reads before the buffer.
      std::copy_n(row - row_bytes, row_bytes, row);
      continue;
    }
    const uint8_t* pixels = screen.framebuffer().data() + static_cast<size_t>(source) * kScreenWidth;
    size_t n = 0;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::array<uint8_t, 3>& c = colours[pixels[x]];
      for (int k = 0; k < across; ++k) {
        row[n++] = c[0];
        row[n++] = c[1];
        row[n++] = c[2];
      }
    }
    made = source;
  }
}

}  // namespace

std::string WriteScreenshotPng(const std::string& path, const Screen& screen, int scale, const uint8_t* picture,
                               int picture_scale) {
  PictureSize size = ScreenshotSize(scale);
  std::vector<uint8_t> rgb;
  if (picture != nullptr && picture_scale > 1) {
    // A high-resolution picture sets its own size and `scale` is not used: picture_scale 2 gives
    // 640x400, without the 4:3 stretch.
    size = {kScreenWidth * picture_scale, kScreenHeight * picture_scale};
    const RgbColours colours = PaletteRgb(screen.palette());
    rgb.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 3);
    uint8_t* out = rgb.data();
    for (size_t i = 0, n = static_cast<size_t>(size.width) * static_cast<size_t>(size.height); i < n; ++i) {
      const std::array<uint8_t, 3>& c = colours[picture[i]];
      out = std::copy(c.begin(), c.end(), out);
    }
  } else {
    ScaledPicture(screen, scale, size, rgb);
  }
  output::OutputFile file(path);
  if (!file.ok()) return file.error();
  return png::Write(file, size.width, size.height, rgb.data());
}

SavedScreenshot SaveScreenshot(const Screen& screen, int scale, const std::string& folder, const std::tm& when,
                               const uint8_t* picture, int picture_scale) {
  if (folder.empty()) return {"", "cannot save a screenshot: no pictures folder and no home folder"};
  std::error_code error;
  // A folder that already exists sets no error here.
  std::filesystem::create_directories(folder, error);
  if (error) return {"", "cannot make " + folder + ": " + error.message()};
  for (int attempt = 1; attempt <= kMostNamesInOneSecond; ++attempt) {
    std::string path = folder + "/" + ScreenshotName(when, attempt);
    struct stat existing {};
    // lstat does not follow links, so even a symbolic link to nothing counts as a taken name, and
    // the next suffix is tried.
    if (::lstat(path.c_str(), &existing) == 0) continue;
    std::string failure = WriteScreenshotPng(path, screen, scale, picture, picture_scale);
    // A failed write ends the search at once; only a taken name leads to another attempt.
    if (!failure.empty()) return {"", std::move(failure)};
    return {std::move(path), ""};
  }
  return {"", "cannot save a screenshot in " + folder + ": too many taken in one second"};
}

bool ScreenshotSaver::Start(const Screen& screen, const std::tm& when, const uint8_t* picture, int picture_scale) {
  // busy_ stays set until TakeResult collects the outcome, so a finished but uncollected
  // screenshot also refuses a new one. Past this line no worker is using the buffers filled below.
  if (busy_) return false;
  Wait();  // the thread of a screenshot whose outcome was taken
  if (!frame_) frame_ = std::make_unique<Screen>();
  *frame_ = screen;
  picture_scale_ = picture != nullptr && picture_scale > 1 ? std::min(picture_scale, kLargestRenderScale) : 1;
  // At scale 1 the worker is given no picture and encodes the copied frame instead.
  if (picture_scale_ > 1) {
    if (picture_.empty()) picture_.resize(static_cast<size_t>(kLargestPictureBytes));
    std::copy_n(picture, static_cast<size_t>(kFramebufferSize) * static_cast<size_t>(picture_scale_ * picture_scale_),
                picture_.data());
  }
  busy_ = true;
  // Cleared before the thread exists, so that TakeResult cannot take the previous screenshot's
  // flag for this one's.
  done_.store(false, std::memory_order_relaxed);
  // `when` is captured by value, since the caller's tm may be gone before the worker reads it.
  worker_ = std::thread([this, when] {
    // An empty answer is kept too, so the search runs once per saver.
    if (!folder_) folder_ = ScreenshotFolder(DesktopPicturesFolder(), std::getenv("HOME"));
    result_ = SaveScreenshot(*frame_, scale_, *folder_, when, picture_scale_ > 1 ? picture_.data() : nullptr,
                             picture_scale_);
    // The release store comes after result_ is written and pairs with the acquire load in
    // TakeResult.
    done_.store(true, std::memory_order_release);
  });
  return true;
}

std::optional<SavedScreenshot> ScreenshotSaver::TakeResult() {
  if (!busy_ || !done_.load(std::memory_order_acquire)) return std::nullopt;
  // The worker has set its flag but may not have ended; joining it leaves worker_ ready to be
  // assigned again in Start.
  Wait();
  busy_ = false;
  return std::move(result_);
}

void ScreenshotSaver::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace voxflight::window
