// The desktop's own folders as its user-dirs.dirs file names them, and where that file is found.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "frontends/window/files/user_dirs.h"
#include "scratch_folder.h"

namespace voxflight::window {
namespace {

// Each text is parsed with /home/a as the home folder, and std::nullopt stands for not configured.
// A usable value is quoted and either absolute or begins with $HOME followed by a slash.
TEST(UserDirsTest, ReadsTheFolderAsTheDesktopToolsWriteIt) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
  };
  // A trailing slash is dropped, so "/srv/pics/" gives /srv/pics, while "$HOME/" reduces to the
  // home folder itself and counts as unset. A later valid line replaces an earlier one, but a
  // later invalid line leaves the earlier result standing.
  const Case cases[] = {
      {"home relative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/a/Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/srv/pics/\"\n", "/srv/pics"},
      {"among others, with comments",
       "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR = \"$HOME/P\"  # mine\n"
       "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
       "/home/a/P"},
      {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/one\"\nXDG_PICTURES_DIR=\"$HOME/two\"\n", "/home/a/two"},
      {"escapes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\\\ more\"\n", "/home/a/My \"Pics\" \\ more"},
      {"blanks and CRLF-free last line", "XDG_PICTURES_DIR=\"$HOME/My Pictures\"", "/home/a/My Pictures"},
      {"the home folder itself: not configured", "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
      {"$HOME alone", "XDG_PICTURES_DIR=\"$HOME\"\n", std::nullopt},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"another variable", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
      {"a command after the value", "XDG_PICTURES_DIR=\"$HOME/p\"; rm x\n", std::nullopt},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/p\"\n", std::nullopt},
      {"a longer name", "XDG_PICTURES_DIRS=\"$HOME/p\"\n", std::nullopt},
      {"a bad line keeps the good one before", "XDG_PICTURES_DIR=\"$HOME/p\"\nXDG_PICTURES_DIR=\"x\"\n", "/home/a/p"},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UserDirIn(c.text, "PICTURES", "/home/a"), c.expected) << c.name;
  }
  // With an empty home, $HOME/p would turn into /p at the root of the disk, so the result must be
  // nothing.
  EXPECT_EQ(UserDirIn("XDG_PICTURES_DIR=\"$HOME/p\"\n", "PICTURES", ""), std::nullopt) << "no home";
}

TEST(UserDirsTest, TheFileIsFoundInTheConfigFolderAndReadWithABound) {
  EXPECT_EQ(UserDirsFilePath("/cfg", "/home/a"), "/cfg/user-dirs.dirs");
  EXPECT_EQ(UserDirsFilePath("/cfg/", "/home/a"), "/cfg/user-dirs.dirs");
  // A config folder that is not absolute is ignored just like a missing one, and the path falls
  // back to .config under the home folder.
  EXPECT_EQ(UserDirsFilePath("relative", "/home/a"), "/home/a/.config/user-dirs.dirs");
  EXPECT_EQ(UserDirsFilePath(nullptr, "/home/a/"), "/home/a/.config/user-dirs.dirs");
  // With neither folder known the path is empty, for null and for empty strings alike.
  EXPECT_EQ(UserDirsFilePath(nullptr, nullptr), "");
  EXPECT_EQ(UserDirsFilePath("", ""), "");

  fixture::ScratchFolder dir("shot");
  const std::string line = "XDG_PICTURES_DIR=\"/p\"\n";
  const std::string at_bound = dir.File("at-bound");
  // The filler, its newline and the line add up to exactly kLargestUserDirsFile bytes, the largest
  // size still read. The temporary stream closes at the end of the statement, so the file is
  // complete before it is read.
  std::ofstream(at_bound) << std::string(kLargestUserDirsFile - line.size() - 1, '#') << '\n' << line;
  EXPECT_EQ(UserDirInFile(at_bound, "PICTURES", "/home/a"), "/p");
  const std::string too_long = dir.File("too-long");
  // One more filler byte puts the file one over the bound. Reading just the first part would lose
  // only the last newline and still find /p, so the expected nullopt shows that the whole file is
  // refused.
  std::ofstream(too_long) << std::string(kLargestUserDirsFile - line.size(), '#') << '\n' << line;
  EXPECT_EQ(UserDirInFile(too_long, "PICTURES", "/home/a"), std::nullopt);
  EXPECT_EQ(UserDirInFile(dir.File("absent"), "PICTURES", "/home/a"), std::nullopt);
  EXPECT_EQ(UserDirInFile(dir.path().string(), "PICTURES", "/home/a"), std::nullopt) << "a folder";
}

}  // namespace
}  // namespace voxflight::window
