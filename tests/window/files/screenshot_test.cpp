// Tests of screenshots: the folder and the desktop file that names it, file names, the picture at each
// scale read back from the PNG, and failures that leave no file.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/window/files/screenshot.h"
#include "frontends/window/files/user_dirs.h"
#include "scratch_folder.h"

namespace voxflight::window {
namespace {

namespace fs = std::filesystem;

// Follows a screenshot from choosing its folder to the finished PNG. The folder comes from the
// environment, the desktop's user-dirs file or the home folder, and the name from a time passed
// in, which keeps the expected paths fixed. Pictures are decoded again with libpng and compared
// with the screen pixel by pixel. The last tests cover saving as a whole: repeated names,
// failures, and the saver that must be started, waited for and emptied before it takes another
// picture.
TEST(ScreenshotFolderTest, PicturesFolderOrHome) {
  struct Case {
    std::optional<std::string> pictures;
    const char* home;
    const char* expected;
  };
  // An absolute pictures folder wins and needs no home. A relative one counts as none and falls
  // back to Pictures under the home folder. With neither, the result is empty, and an empty home
  // is treated like a missing one. A trailing slash must not be doubled.
  const Case cases[] = {
      {"/home/a/Bilder", "/home/a", "/home/a/Bilder/voxflight"},
      {"/home/a/Bilder/", "/home/a", "/home/a/Bilder/voxflight"},
      {std::nullopt, "/home/a", "/home/a/Pictures/voxflight"},
      {std::nullopt, "/home/a/", "/home/a/Pictures/voxflight"},
      {"relative/pics", "/home/a", "/home/a/Pictures/voxflight"},
      {std::nullopt, nullptr, ""},
      {std::nullopt, "", ""},
      {"/srv/pics", nullptr, "/srv/pics/voxflight"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenshotFolder(c.pictures, c.home), c.expected) << c.pictures.value_or("(none)");
  }
}

// Sets environment variables for one test and puts them back after it.
class ScopedEnvironment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv or unsetenv that follows. A variable that was unset is kept as nullopt, distinct from
    // one set to an empty string.
    saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    // Undone in reverse, so if a name was set twice, the value it had before the first call is
    // restored last and stays.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ScreenshotFolderTest, TheDesktopsPicturesFolder) {
  fixture::ScratchFolder dir("shot");
  const std::string home = dir.File("home");
  const std::string config = dir.File("config");
  fs::create_directories(home + "/.config");
  fs::create_directories(config);
  std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/in-home-config\"\n";
  std::ofstream(config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/in/config/home\"\n";
  const std::string empty = dir.File("empty");
  fs::create_directories(empty);
  struct Case {
    const char* variable;     // XDG_PICTURES_DIR
    const char* config_home;  // XDG_CONFIG_HOME
    std::optional<std::string> expected;
  };
  // The variable comes first, then user-dirs.dirs in the config folder, which is .config under the
  // home folder when XDG_CONFIG_HOME is unset or relative. Relative values are passed over at both
  // places. An absolute config folder without the file gives nullopt; the file in the home folder
  // is not tried.
  const Case cases[] = {
      {"/set/by/variable", config.c_str(), "/set/by/variable"},
      {nullptr, config.c_str(), "/in/config/home"},
      {"relative", config.c_str(), "/in/config/home"},
      {nullptr, nullptr, home + "/in-home-config"},
      {nullptr, "relative", home + "/in-home-config"},
      {nullptr, empty.c_str(), std::nullopt},  // no file there
  };
  for (const Case& c : cases) {
    // Built inside the loop so that each case's variables are put back before the next case sets
    // its own.
    ScopedEnvironment env;
    env.Set("HOME", home.c_str());
    env.Set("XDG_PICTURES_DIR", c.variable);
    env.Set("XDG_CONFIG_HOME", c.config_home);
    EXPECT_EQ(DesktopPicturesFolder(), c.expected) << (c.config_home ? c.config_home : "(no XDG_CONFIG_HOME)");
  }
}

TEST(ScreenshotNameTest, DateTimeAndACounterWithinOneSecond) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so these fields mean 2 January 2026.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  EXPECT_EQ(ScreenshotName(when, 1), "voxflight-2026-01-02-030405.png");
  EXPECT_EQ(ScreenshotName(when, 2), "voxflight-2026-01-02-030405-2.png");
  EXPECT_EQ(ScreenshotName(when, 12), "voxflight-2026-01-02-030405-12.png");
}

// A frame whose every pixel tells where it came from: the index from the column and row, and a
// palette of distinct colours.
void PatternScreen(Screen& screen) {
  // Red sits in the low byte, green in the next and blue in the third, each from 0 to 63. Entries
  // 0 and 64 share red 0 and blue 63, but their greens are 0 and 16; without the slower green step
  // the colours would repeat every 64 entries.
  for (int i = 0; i < kPaletteEntries; ++i) {
    screen.SetPalette(i, static_cast<uint32_t>(i % 64) | static_cast<uint32_t>((i / 4) % 64) << 8 |
                             static_cast<uint32_t>(63 - i % 64) << 16);
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    // The index moves by 7 from column to column and by 13 from row to row, modulo 256, so a
    // picture shifted by one pixel does not match.
    for (int x = 0; x < kScreenWidth; ++x) screen.SetPixel(x, y, (x * 7 + y * 13) % 256);
  }
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Decodes a PNG to 8-bit RGB through libpng's simplified interface. Any failure gives a 0 by 0
// result, which the callers' size checks then catch.
Decoded ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return out;
  // Set between the two read calls: PNG_IMAGE_SIZE works out the buffer from this format, and the
  // finishing call converts to it.
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the offset arithmetic in the picture test
  // relies on.
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) == 0) out = Decoded{};
  return out;
}

TEST(ScreenshotPictureTest, TheFrameExactlyOrEnlargedSharpAtFourToThree) {
  Screen screen;
  PatternScreen(screen);
  fixture::ScratchFolder dir("shot");
  struct Case {
    int scale;
    int width;
    int height;
  };
  // Scale 1 keeps the 320 by 200 frame as it is. From 2 up the picture is 320 by 240 times the
  // scale, so the 200 rows are stretched to reach 4:3.
  for (const Case c : {Case{1, 320, 200}, Case{2, 640, 480}, Case{5, 1600, 1200}, Case{3, 960, 720}}) {
    const std::string path = dir.File("shot" + std::to_string(c.scale) + ".png");
    ASSERT_EQ(WriteScreenshotPng(path, screen, c.scale), "");
    const Decoded png = ReadPng(path);
    ASSERT_EQ(png.width, c.width) << c.scale;
    ASSERT_EQ(png.height, c.height) << c.scale;
    int wrong = 0;
    // Rows don't divide evenly: at scale 2 each frame row covers 2.4 picture rows. Picture rows 0
    // and 1 take frame row 0, since 1.5 * 200 / 480 is 0.625, and rows 2 to 4 take frame row 1,
    // since 2.5 gives 1.04.
    for (int y = 0; y < png.height; ++y) {
      // The frame row whose span holds this row's centre.
      const int sy = static_cast<int>((y + 0.5) * kScreenHeight / png.height);
      for (int x = 0; x < png.width; ++x) {
        // Widths are whole multiples of 320, so integer division gives each frame column exactly
        // scale picture columns.
        const int sx = x * kScreenWidth / png.width;
        const PaletteEntry& e = screen.palette()[screen.framebuffer()[static_cast<size_t>(sy * kScreenWidth + sx)]];
        const uint8_t* p = png.rgb.data() + (static_cast<size_t>(y) * png.width + x) * 3;
        // Adds at most 1 for a pixel, however many channels differ, so a bad scale yields one
        // failure with a count instead of one for each pixel.
        wrong += p[0] != Expand6To8(e.red) || p[1] != Expand6To8(e.green) || p[2] != Expand6To8(e.blue);
      }
    }
    EXPECT_EQ(wrong, 0) << "scale " << c.scale;
  }
}

TEST(ScreenshotSaveTest, MakesTheFolderAndNeverOverwrites) {
  Screen screen;
  PatternScreen(screen);
  fixture::ScratchFolder dir("shot");
  std::tm when{};
  when.tm_year = 126;
  when.tm_mday = 1;
  const std::string folder = dir.File("Pictures/voxflight");
  const SavedScreenshot first = SaveScreenshot(screen, 1, folder, when);
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.path, folder + "/voxflight-2026-01-01-000000.png");
  // The same time gives the same base name, so the second picture has to move on to the counter.
  const SavedScreenshot second = SaveScreenshot(screen, 1, folder, when);
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(second.path, folder + "/voxflight-2026-01-01-000000-2.png");
  EXPECT_EQ(ReadPng(second.path).width, 320);
  // Only the two pictures: no temporary left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(ScreenshotSaveTest, FailuresSayWhyAndLeaveNothing) {
  Screen screen;
  fixture::ScratchFolder dir("shot");
  std::tm when{};
  const std::string file = dir.File("a-file");
  std::ofstream(file) << "x";
  struct Case {
    std::string folder;
    const char* reason;
  };
  const Case cases[] = {
      {file + "/voxflight", "cannot make"},  // a file where a folder should be
      {"", "no pictures folder"},
  };
  for (const Case& c : cases) {
    const SavedScreenshot saved = SaveScreenshot(screen, 1, c.folder, when);
    EXPECT_EQ(saved.path, "");
    EXPECT_NE(saved.error.find(c.reason), std::string::npos) << saved.error;
  }
  // The device opens but refuses data, so this exercises a failure in writing, after the file was
  // opened.
  const std::string full = WriteScreenshotPng("/dev/full", screen, 4);
  EXPECT_NE(full.find("/dev/full"), std::string::npos) << full;
  EXPECT_NE(full.find("No space left"), std::string::npos) << full;
  // The one entry is a-file, made above; a folder or part of a picture left behind would raise the
  // count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ScreenshotSaverTest, OneAtATimeBesideTheFrameLoop) {
  fixture::ScratchFolder dir("shot");
  ScopedEnvironment env;
  // The saver is given no folder, so the variable steers it to the scratch folder and away from
  // the user's own pictures.
  env.Set("XDG_PICTURES_DIR", dir.path().c_str());
  Screen screen;
  PatternScreen(screen);
  std::tm when{};
  when.tm_year = 126;
  when.tm_mday = 3;
  ScreenshotSaver saver(2);
  EXPECT_FALSE(saver.TakeResult().has_value());  // nothing started
  ASSERT_TRUE(saver.Start(screen, when));
  screen.SetPixel(0, 0, 1);                       // the frame goes on changing: a copy is saved
  EXPECT_FALSE(saver.Start(screen, when));        // the first is not yet reported
  // Waiting ends the work but does not count as reporting it; the result is still there to take.
  saver.Wait();
  const std::optional<SavedScreenshot> first = saver.TakeResult();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->error, "");
  EXPECT_EQ(first->path, dir.File("voxflight/voxflight-2026-01-03-000000.png"));
  const Decoded png = ReadPng(first->path);
  ASSERT_EQ(png.width, 640);
  // The pattern puts index 0 at the top left and the later SetPixel puts 1 there. Their reds are 0
  // and 1, so the next check shows that the two cases can be told apart.
  EXPECT_EQ(png.rgb[0], Expand6To8(screen.palette()[0].red));  // the pixel as it was at Start
  EXPECT_NE(png.rgb[0], Expand6To8(screen.palette()[1].red));
  EXPECT_FALSE(saver.TakeResult().has_value());  // reported once
  // Taking the first result frees the saver for another picture; the unchanged time makes this one
  // the -2 file.
  ASSERT_TRUE(saver.Start(screen, when));
  saver.Wait();
  const std::optional<SavedScreenshot> second = saver.TakeResult();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->path, dir.File("voxflight/voxflight-2026-01-03-000000-2.png"));
}

}  // namespace
}  // namespace voxflight::window
