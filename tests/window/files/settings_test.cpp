// The window's settings: reading the file (every kind of bad value), the command line over
// the file, and writing the file.
#include "frontends/window/files/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/window/options.h"
#include "scratch_folder.h"

namespace voxflight::window {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using settings::Scaling;
using settings::WindowSize;

// The value of one setting as its file text, for comparing whole settings at once.
std::string Value(const Settings& settings, const char* name) { return FindSetting(name)->Format(settings); }

// These expected values are written out by hand instead of being taken from the table, so a
// changed default shows here. The same defaults are spelled out in later tests too, for example in
// messages ending "keeping 1.0", and have to change with them.
TEST(WindowSettingsTest, DefaultsComeFromTheTable) {
  const Settings settings;
  EXPECT_DOUBLE_EQ(settings.mouse_sensitivity, 1.0);
  EXPECT_FALSE(settings.invert);
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(settings.scaling, Scaling::kSmooth);
  // An unset optional is a value in its own right here: as file text it formats as "auto" for the
  // window size and as an empty string for the seed, which the file cases below compare against.
  EXPECT_FALSE(settings.window_size.has_value());
  EXPECT_DOUBLE_EQ(settings.deadzone, 0.15);
  EXPECT_EQ(settings.button_layout, ButtonLayout::kTriggers);
  EXPECT_FALSE(settings.seed.has_value());
  EXPECT_TRUE(settings.pause_on_focus_loss);
  EXPECT_TRUE(settings.crosshair);
  EXPECT_TRUE(settings.beams);
  EXPECT_EQ(settings.overlay, CornerShown::kFullscreen);
  EXPECT_EQ(settings.start_mode, 1);
  // That each default reads and formats back the same: SettingsTableTest.
}

// Each case is read into fresh settings, so for a refused value the expected text is the default.
// For example, "deadzone = 0.95" leaves 0.15, and the problem names the range 0..0.9.
struct FileCase {
  const char* text;
  const char* setting;   // the setting to look at
  const char* expected;  // its value after reading, as file text
  // Matched as a substring, so most cases give just the part of the message that tells one kind of
  // refusal from another. The few longer texts also pin the file name, the line number and what is
  // kept.
  const char* problem;   // nullptr: none; else a part of the one problem line
};

TEST(WindowSettingsTest, ReadsGoodValuesAndNamesEachBadOne) {
  // The cases run from accepted spellings to refused ones. Ranges include their ends: 0.1 and 10
  // are taken, while 0.09 and 10.01 are not. A number too large for its type is reported
  // differently by kind: 1e400 for a decimal setting is "not a number", but twenty nines for
  // start-mode are "out of range". The file name in the messages is just the label passed to
  // ParseSettings, as no file is opened.
  const FileCase cases[] = {
      {"mouse-sensitivity = 2.5\n", "mouse-sensitivity", "2.5", nullptr},
      {"mouse-sensitivity=0.1", "mouse-sensitivity", "0.1", nullptr},  // no blanks, no newline
      {"mouse-sensitivity = 10\n", "mouse-sensitivity", "10.0", nullptr},
      {"mouse-sensitivity: 3\n", "mouse-sensitivity", "3.0", nullptr},  // inih's other separator
      {"  mouse-sensitivity = 4\n", "mouse-sensitivity", "4.0", nullptr},  // indented
      {"mouse-sensitivity = 4 ; faster\n", "mouse-sensitivity", "4.0", nullptr},  // a comment after it
      {"# mouse-sensitivity = 4\n; invert = true\n", "mouse-sensitivity", "1.0", nullptr},
      {"mouse-sensitivity = 2\r\ninvert = true\r\n", "invert", "true", nullptr},
      {"mouse-sensitivity = 2\nmouse-sensitivity = 3\n", "mouse-sensitivity", "3.0", nullptr},  // the last
      {"invert = TRUE\n", "invert", "true", nullptr},
      {"fullscreen = yes\n", "fullscreen", "true", nullptr},
      {"crosshair = off\n", "crosshair", "false", nullptr},
      {"pause-on-focus-loss = 0\n", "pause-on-focus-loss", "false", nullptr},
      {"scaling = whole\n", "scaling", "whole", nullptr},
      {"window-size = 1280x960\n", "window-size", "1280x960", nullptr},
      {"window-size = auto\n", "window-size", "auto", nullptr},
      {"deadzone = 0\n", "deadzone", "0.0", nullptr},
      {"deadzone = 0.9\n", "deadzone", "0.9", nullptr},
      {"button-layout = shoulders\n", "button-layout", "shoulders", nullptr},
      {"seed = 16777215\n", "seed", "16777215", nullptr},
      {"seed =\n", "seed", "", nullptr},
      {"start-mode = 8\n", "start-mode", "8", nullptr},
      {"beams = false\n", "beams", "false", nullptr},
      {"overlay = On\n", "overlay", "on", nullptr},
      {"overlay = off\n", "overlay", "off", nullptr},
      // Out of range: each end of each range.
      {"mouse-sensitivity = 0.09\n", "mouse-sensitivity", "1.0", "settings.ini:1: mouse-sensitivity: \"0.09\" is out of range 0.1..10; keeping 1.0"},
      {"mouse-sensitivity = 10.01\n", "mouse-sensitivity", "1.0", "out of range 0.1..10"},
      {"deadzone = -0.1\n", "deadzone", "0.15", "out of range 0..0.9"},
      {"deadzone = 0.95\n", "deadzone", "0.15", "out of range 0..0.9"},
      {"start-mode = 0\n", "start-mode", "1", "out of range 1..8"},
      {"start-mode = 9\n", "start-mode", "1", "out of range 1..8"},
      {"seed = 16777216\n", "seed", "", "settings.ini:1: seed: \"16777216\" is out of range 0..16777215; keeping the clock's seed"},
      {"window-size = 0x600\n", "window-size", "auto", "is not a size with each side 1..16384"},
      {"window-size = 800x16385\n", "window-size", "auto", "is not a size with each side 1..16384"},
      // Not a number, or not one of the words.
      {"mouse-sensitivity = fast\n", "mouse-sensitivity", "1.0", "\"fast\" is not a number"},
      {"mouse-sensitivity = 2x\n", "mouse-sensitivity", "1.0", "not a number"},
      {"mouse-sensitivity = nan\n", "mouse-sensitivity", "1.0", "not a number"},
      {"mouse-sensitivity = inf\n", "mouse-sensitivity", "1.0", "not a number"},
      {"mouse-sensitivity =\n", "mouse-sensitivity", "1.0", "\"\" is not a number"},
      {"deadzone = 1e400\n", "deadzone", "0.15", "not a number"},
      {"start-mode = 2.5\n", "start-mode", "1", "not a whole number"},
      {"start-mode = 99999999999999999999\n", "start-mode", "1", "out of range 1..8"},  // overflow is out of range, as everywhere
      {"seed = -1\n", "seed", "", "out of range"},
      {"seed = 12ab\n", "seed", "", "not a whole number"},
      {"invert = maybe\n", "invert", "false", "invert: \"maybe\" is not true or false; keeping false"},
      {"scaling = sharp\n", "scaling", "smooth", "not one of smooth whole"},
      {"button-layout = bumpers\n", "button-layout", "triggers", "not one of triggers shoulders"},
      {"overlay = full\n", "overlay", "fullscreen", "not one of on off fullscreen"},
      {"window-size = big\n", "window-size", "auto", "not auto or WIDTHxHEIGHT"},
      {"window-size = 800x\n", "window-size", "auto", "not auto or WIDTHxHEIGHT"},
      // Unknown keys, keys in a section, lines that are not INI.
      {"\n\nsensitivity = 2\n", "mouse-sensitivity", "1.0", "settings.ini:3: sensitivity: no such setting; ignored"},
      {"[window]\ninvert = true\n", "invert", "false", "settings.ini:2: [window] invert: no such setting"},
      {"invert = true\nthis is not a setting\n", "invert", "true",
       "settings.ini:2: not a setting line (NAME = VALUE) or a [section]; ignored"},
      {"[window\n", "invert", "false", "settings.ini:1: not a setting line"},
  };
  for (const FileCase& c : cases) {
    // Settings and problems are made anew for each case. ParseSettings changes only what the text
    // names, so a shared object would carry one case's value into the next case's expected
    // default.
    Settings settings;
    std::vector<std::string> problems;
    ParseSettings(c.text, "settings.ini", settings, problems);
    EXPECT_EQ(Value(settings, c.setting), c.expected) << c.text;
    if (c.problem == nullptr) {
      EXPECT_THAT(problems, ::testing::IsEmpty()) << c.text;
    } else {
      // ASSERT, not EXPECT, because the next line indexes problems[0], which would be out of
      // bounds on an empty list. A failure here ends the whole test, so the cases after it are not
      // run.
      ASSERT_EQ(problems.size(), 1u) << c.text;
      EXPECT_THAT(problems[0], HasSubstr(c.problem)) << c.text;
    }
  }
}

TEST(WindowSettingsTest, ABadLineLeavesTheRestOfTheFileRead) {
  Settings settings;
  std::vector<std::string> problems;
  ParseSettings("mouse-sensitivity = 3\nmouse-sensitivity = 99\ninvert = true\ncolour = red\nnot ini\n"
                "crosshair = false\n",
                "f.ini", settings, problems);
  EXPECT_DOUBLE_EQ(settings.mouse_sensitivity, 3.0);  // the value before the bad one stays
  EXPECT_TRUE(settings.invert);
  EXPECT_FALSE(settings.crosshair);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_THAT(problems[0], HasSubstr("f.ini:2: mouse-sensitivity: \"99\" is out of range 0.1..10; keeping 3.0"));
  EXPECT_THAT(problems[1], HasSubstr("f.ini:4: colour"));
  EXPECT_THAT(problems[2], HasSubstr("f.ini:5: not a setting line"));
}

// The two base folders are passed in as arguments, so the cases can tell an unset one (nullptr)
// from an empty one without touching the process's environment.
struct PathCase {
  const char* xdg;
  const char* home;
  const char* expected;  // nullptr: none
};

TEST(WindowSettingsTest, PathFollowsTheBaseDirectoryRules) {
  // An absolute first folder wins. When it is null, empty or relative, the path falls back to
  // .config under the home folder, and with a null or empty home as well there is no path at all.
  const PathCase cases[] = {
      {"/x/config", "/home/p", "/x/config/voxflight/settings.ini"},
      {nullptr, "/home/p", "/home/p/.config/voxflight/settings.ini"},
      {"", "/home/p", "/home/p/.config/voxflight/settings.ini"},
      {"relative/config", "/home/p", "/home/p/.config/voxflight/settings.ini"},  // relative: ignored
      {nullptr, nullptr, nullptr},
      {nullptr, "", nullptr},
  };
  for (const PathCase& c : cases) {
    const auto path = SettingsPath(c.xdg, c.home);
    // A null pointer must not be streamed as a C string, so the failure message puts the word
    // "null" in its place.
    EXPECT_EQ(path.has_value(), c.expected != nullptr) << (c.xdg ? c.xdg : "null");
    // Both sides are checked before the comparison: the path because an empty optional must not be
    // dereferenced, the expected text because it may be null. If just one of them is missing, the
    // check above has already failed the case.
    if (path && c.expected) {
      EXPECT_EQ(*path, c.expected);
    }
  }
}

struct OptionCase {
  // The arguments as the parser gets them, without the program's name in front. An empty list is a
  // valid command line.
  std::vector<std::string> args;
  const char* error;  // nullptr: accepted; else a part of the message
};

// Every option's and every setting's message for a bad command line, whole: "--NAME: WHY", the
// value in double quotes, with the range or form it takes.
TEST(WindowSettingsTest, CommandLineValuesAreCheckedLikeTheFile) {
  // A value may follow its option as the next argument or after an equals sign. The range is
  // checked on the parsed number, so 1e-50 is a good deadzone, being tiny but not below 0.
  // Hexadecimal is refused for whole numbers: "0x2" is not read as 2 for the screenshot scale.
  const OptionCase cases[] = {
      {{}, nullptr},
      {{"--mouse-sensitivity", "2"}, nullptr},
      {{"--mouse-sensitivity=2"}, nullptr},
      {{"--deadzone", "1e-50"}, nullptr},
      {{"--mouse-sensitivity", "20"}, "--mouse-sensitivity: \"20\" is out of range 0.1..10"},
      {{"--mouse-sensitivity", "quick"}, "--mouse-sensitivity: \"quick\" is not a number"},
      {{"--mouse-sensitivity"}, "--mouse-sensitivity: needs a value (0.1..10)"},
      {{"--invert", "sideways"}, "--invert: \"sideways\" is not true or false"},
      {{"--fullscreen"}, "--fullscreen: needs a value (true|false)"},  // a setting takes a value
      {{"--fullscreen", "2"}, "--fullscreen: \"2\" is not true or false"},
      {{"--scaling", "sharp"}, "--scaling: \"sharp\" is not one of smooth whole"},
      {{"--window-size", "99999x2"}, "--window-size: \"99999x2\" is not a size with each side 1..16384"},
      {{"--window-size", "0x0"}, "--window-size: \"0x0\" is not a size with each side 1..16384"},
      {{"--window-size", "big"}, "--window-size: \"big\" is not auto or WIDTHxHEIGHT"},
      {{"--deadzone", "1"}, "--deadzone: \"1\" is out of range 0..0.9"},
      {{"--button-layout", "pedals"}, "--button-layout: \"pedals\" is not one of triggers shoulders"},
      {{"--pause-on-focus-loss", "often"}, "--pause-on-focus-loss: \"often\" is not true or false"},
      {{"--crosshair", "red"}, "--crosshair: \"red\" is not true or false"},
      {{"--start-mode", "0"}, "--start-mode: \"0\" is out of range 1..8"},
      {{"--start-mode", "2.5"}, "--start-mode: \"2.5\" is not a whole number"},
      {{"--seed", "16777216"}, "--seed: \"16777216\" is out of range 0..16777215"},
      {{"--seed", "12x"}, "--seed: \"12x\" is not a whole number 0..16777215"},
      {{"--seed"}, "--seed: needs a value (STATE)"},
      {{"--screenshot-scale", "0"}, "--screenshot-scale: \"0\" is out of range 1..16"},
      {{"--screenshot-scale", "17"}, "--screenshot-scale: \"17\" is out of range 1..16"},
      {{"--screenshot-scale", "0x2"}, "--screenshot-scale: \"0x2\" is not a whole number 1..16"},
      {{"--record"}, "--record: needs a value (FILE)"},
      {{"--playback"}, "--playback: needs a value (FILE)"},
      {{"--state"}, "--state: needs a value (FILE)"},
      {{"--key-fire", "f"}, "\"--key-fire\": no such option"},  // keys are bound in the file
      {{"--bogus"}, "\"--bogus\": no such option"},
      {{"flight.voxflight", "stray"}, "\"stray\": no such option"},  // one file alone is a recording to play
  };
  for (const OptionCase& c : cases) {
    Options options;
    std::string error;
    const bool ok = ParseOptions(c.args, options, error);
    // The first case has no arguments, so args[0] may be used only after the check for an empty
    // list.
    const std::string name = c.args.empty() ? "(none)" : c.args[0];
    // Streaming the error shows the parser's reason when a command line that should pass is
    // refused.
    EXPECT_EQ(ok, c.error == nullptr) << name << ": " << error;
    if (c.error != nullptr) {
      // The comparison is exact, unlike the substring match of the file cases, so changing a word,
      // a quote or a range in a message means changing it here as well.
      EXPECT_EQ(error, c.error) << name;
    }
  }
}

TEST(WindowSettingsTest, WindowOptionsAreTaken) {
  Options options;
  std::string error;
  // The values sit on edges where they can: 16 is the top of the screenshot scale's range, and 0
  // is the lowest seed, which must not be mistaken for no seed at all.
  ASSERT_TRUE(ParseOptions({"--no-mouse", "--frame-stats", "--record", "r.txt", "--playback", "p.txt",
                            "--state", "s.json", "--screenshot-scale", "16", "--seed", "0"},
                           options, error))
      << error;
  EXPECT_TRUE(options.no_mouse);
  EXPECT_TRUE(options.frame_stats);
  EXPECT_EQ(options.record, "r.txt");
  EXPECT_EQ(options.playback, "p.txt");
  EXPECT_EQ(options.state, "s.json");
  EXPECT_EQ(options.screenshot_scale, 16);
  // Comparing the optional with a plain number is false when it is empty, so this one line checks
  // both that a seed was taken and that it is 0.
  EXPECT_EQ(options.seed, 0u);
  EXPECT_FALSE(options.help);

  Options defaults;
  ASSERT_TRUE(ParseOptions({}, defaults, error));
  EXPECT_EQ(defaults.screenshot_scale, 1);
  // As conditions these optionals ask whether a value is present, not what it is. A seed of 0
  // would count as given here, so the line shows that nothing was filled in for an empty command
  // line.
  EXPECT_FALSE(defaults.record || defaults.playback || defaults.state || defaults.seed);

  // Asking for help is not an error to the parser: it returns true and sets the flag, and the text
  // itself comes from UsageText.
  Options help;
  ASSERT_TRUE(ParseOptions({"--help"}, help, error));
  EXPECT_TRUE(help.help);
}

TEST(WindowSettingsTest, AnOptionBeatsTheFileForItsSettingOnly) {
  Settings settings;
  std::vector<std::string> problems;
  // The order matters: the file is parsed into the settings first and the options are laid over
  // them afterwards. The other way round, the file's 3 would replace the 0.5 given on the command
  // line.
  ParseSettings("mouse-sensitivity = 3\ninvert = true\nseed = 5\nscaling = whole\n", "f.ini", settings, problems);
  ASSERT_TRUE(problems.empty());
  Options options;
  std::string error;
  // Scaling is given twice on purpose. If the first one counted, the result would be smooth, not
  // whole.
  ASSERT_TRUE(ParseOptions({"--mouse-sensitivity", "0.5", "--seed", "7", "--crosshair", "false", "--scaling",
                            "smooth", "--scaling", "whole", "--window-size", "640x480"},
                           options, error))
      << error;
  // Only settings named on the command line are changed. The parsed options must therefore know
  // which ones were given; copying all their values would reset invert, which the file had turned
  // on, to its default.
  ApplyOptions(options, settings);
  EXPECT_DOUBLE_EQ(settings.mouse_sensitivity, 0.5);  // option over file
  EXPECT_TRUE(settings.invert);                       // file, no option
  EXPECT_EQ(settings.seed, 7u);                       // --seed over the file's
  EXPECT_FALSE(settings.crosshair);                   // option over default
  EXPECT_EQ(settings.scaling, Scaling::kWhole);       // the last of a repeated option
  // The extra parentheses are needed: without them the preprocessor would split the macro's
  // arguments at the comma between 640 and 480.
  EXPECT_EQ(settings.window_size, (WindowSize{640, 480}));
  EXPECT_EQ(settings.start_mode, 1);                  // neither: the default
}

TEST(WindowSettingsTest, HelpListsEveryOptionAndTheKeysAsBound) {
  // Called without settings, UsageText shows the default keys. Further down it is called with
  // settings read from a file and has to show the keys bound there.
  const std::string help = UsageText();
  // Walking the table instead of a fixed list means that a newly added setting is checked for its
  // place in the help without a change to this test.
  for (const SettingRow& row : SettingRows()) {
    if (row.kind == settings::Kind::kKey) {
      EXPECT_THAT(help, HasSubstr(std::string("(") + row.name + ")")) << row.name;  // bound in the file only
      EXPECT_THAT(help, ::testing::Not(HasSubstr(std::string("--") + row.name + " "))) << row.name;
    } else {
      // The space after the name keeps a longer option that merely begins with this name from
      // satisfying the check.
      EXPECT_THAT(help, HasSubstr(std::string("--") + row.name + " ")) << row.name;
    }
  }
  // The texts that begin with a line break and two blanks pin the layout of the key list as well
  // as its words: the key's name starts the line and the action follows in a padded column.
  for (const char* text : {"--record FILE", "--playback FILE", "--screenshot-scale N", "--state FILE",
                           "--frame-stats", "--no-mouse", "--help", "--version", "Escape", "settings.ini",
                           "\n  space                        fire", "\n  f11                          window / full screen"}) {
    EXPECT_THAT(help, HasSubstr(text));
  }
  Settings bound;
  std::vector<std::string> problems;
  // F3 is written with a capital here but must come out as "f3" in the help, so the help shows the
  // key's own name and not the file's spelling.
  ParseSettings("key-fire = f\nkey-pause = F3\n", "f.ini", bound, problems);
  // The message after << is evaluated only when the assertion fails, and then the list is not
  // empty, so problems[0] is valid there.
  ASSERT_TRUE(problems.empty()) << problems[0];
  const std::string rebound = UsageText(bound);
  EXPECT_THAT(rebound, HasSubstr("\n  f                            fire"));
  EXPECT_THAT(rebound, HasSubstr("\n  f3                           pause"));
  // The line break and the two blanks limit the search to the key column. Once fire has moved to
  // f, its old key must no longer be listed as bound.
  EXPECT_THAT(rebound, ::testing::Not(HasSubstr("\n  space ")));
}

// Key bindings in the file: one line for a name that is no key and for a clash, naming the file,
// the line and both actions; both keep their defaults.
TEST(WindowSettingsTest, KeyBindingsAreReadAndClashesSaid) {
  struct Case {
    const char* text;
    // Only the actions listed in a case are compared, so each case names those whose keys it
    // changes and those it could disturb, such as the map key when fire asks for m.
    std::vector<std::pair<keys::Action, const char*>> keys;  // as KeyName gives them
    std::vector<std::string> problems;
  };
  using keys::Action;
  // Clashes can be judged only once the whole text is read, or the swap of m and space would fail
  // at its first line against the map's default. The last case runs in two steps: fire asks for x,
  // which mode 1 has, so fire returns to space and mode 1 keeps x; now mode 2, bound to space,
  // clashes with fire and goes back to y. Both steps are reported.
  const Case cases[] = {
      {"key-fire = f\nkey-mode-1 = Q\nkey-pause = f5\n",
       {{Action::kFire, "f"}, {Action::kMode1, "Q"}, {Action::kPause, "f5"}, {Action::kMap, "m"}},
       {}},
      {"key-fire = escape\n", {{Action::kFire, "space"}},
       {"f.ini:1: key-fire: \"escape\" is not a key name (a character, space, enter, tab, backspace, home, end, "
        "pageup, pagedown, insert, delete or f1..f12); keeping space"}},
      {"key-fire = m\n", {{Action::kFire, "space"}, {Action::kMap, "m"}},
       {"f.ini:1: key-fire: \"m\" is key-map's key too; both keep their defaults, space and m"}},
      // Both bound, to one key: said at the later line, the first named.
      {"key-map = q\ninvert = true\nkey-fire = q\n", {{Action::kFire, "space"}, {Action::kMap, "m"}},
       {"f.ini:3: key-fire: \"q\" is key-map's key too; both keep their defaults, space and m"}},
      // A host key's letter in either case.
      {"key-mode-5 = P\n", {{Action::kMode5, "X"}, {Action::kPause, "p"}},
       {"f.ini:1: key-mode-5: \"P\" is key-pause's key too; both keep their defaults, X and p"}},
      // Swapped keys are no clash.
      {"key-fire = m\nkey-map = space\n", {{Action::kFire, "m"}, {Action::kMap, "space"}}, {}},
      // Going back to the defaults can make a second clash, which is said too.
      {"key-fire = x\nkey-mode-2 = space\n",
       {{Action::kFire, "space"}, {Action::kMode1, "x"}, {Action::kMode2, "y"}},
       {"f.ini:1: key-fire: \"x\" is key-mode-1's key too; both keep their defaults, space and x",
        "f.ini:2: key-mode-2: \"space\" is key-fire's key too; both keep their defaults, y and space"}},
  };
  for (const Case& c : cases) {
    Settings settings;
    std::vector<std::string> problems;
    ParseSettings(c.text, "f.ini", settings, problems);
    // Comparing the whole lists checks the number, order and wording of the problems at once, and
    // needs no indexing that an empty list would break.
    EXPECT_EQ(problems, c.problems) << c.text;
    for (const auto& [action, name] : c.keys) {
      EXPECT_EQ(keys::KeyName(settings.keys[action]), name) << c.text << " " << keys::RowOf(action).name;
    }
  }
}

// The file's text after a change, and the file on disk.
class SettingsFileTest : public ::testing::Test {
 protected:
  // The stream is a temporary, so it is closed, and the text is on disk, by the end of the
  // statement. Binary mode keeps line endings as given, and an existing file is replaced. The
  // parent folder must already exist, as opening a stream does not create it.
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  // Must be declared before dir_: members are initialised in the order of declaration, and dir_
  // takes its path from this one. GoogleTest builds a new fixture for each test, so the tests do
  // not share this object.
  fixture::ScratchFolder scratch_{"settings"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(SettingsFileTest, ANewFileHasEverySettingCommentedAndTheChangedOneSet) {
  Settings changed;
  changed.crosshair = false;
  changed.mouse_sensitivity = 4.0;  // not saved: only the named setting is written
  // No earlier text (nullopt) asks for a complete new file: each setting with its help and its
  // default on a commented line, and only the named one active.
  const std::string text = SettingsTextWith(std::nullopt, changed, "crosshair");
  for (const SettingRow& row : SettingRows()) {
    EXPECT_THAT(text, HasSubstr(row.help)) << row.name;
    // Converted to std::string so that the characters are compared, not the addresses of two C
    // strings.
    if (std::string(row.name) != "crosshair") {
      EXPECT_THAT(text, HasSubstr(std::string("# ") + row.name + " = " + row.default_value + "\n"));
    }
  }
  // The leading line break proves that the setting starts its line. Without it, a commented "#
  // crosshair = false" would match too.
  EXPECT_THAT(text, HasSubstr("\ncrosshair = false\n"));
  Settings read;
  std::vector<std::string> problems;
  // Reading the text back shows that it is valid and that the commented defaults have no effect:
  // the sensitivity is 1.0 here, though the settings handed to the writer held 4.0.
  ParseSettings(text, "new.ini", read, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_FALSE(read.crosshair);
  EXPECT_DOUBLE_EQ(read.mouse_sensitivity, 1.0);
}

struct EditCase {
  const char* before;
  const char* after;
};

TEST_F(SettingsFileTest, AChangeRewritesOnlyItsOwnLine) {
  Settings settings;
  settings.crosshair = false;
  // The active line is rewritten as "NAME = VALUE", so "crosshair: true ; note" becomes "crosshair
  // = false ; note". With no active line, a commented one is used; failing that, a line is added
  // at the end of the part before the first section. An added line takes the file's own ending, so
  // a file with \r\n gets \r\n, and a last line without an ending is given one first.
  const EditCase cases[] = {
      {"# mine\ninvert = true\ncrosshair = true\n", "# mine\ninvert = true\ncrosshair = false\n"},
      // The changed line keeps its comment and its ending; a '#' or ';' inside a word is no comment.
      {"crosshair: true ; note\ninvert = true", "crosshair = false ; note\ninvert = true\n"},
      {"crosshair = true # mine, keep\n", "crosshair = false # mine, keep\n"},
      {"crosshair = on#off\n", "crosshair = false\n"},
      {"invert = true\r\ncrosshair = true ; x\r\n", "invert = true\r\ncrosshair = false ; x\r\n"},
      {"invert = true\r\n", "invert = true\r\ncrosshair = false\r\n"},
      // Only the settings before the first [section] are read, so only those are changed, and a
      // new line goes before it.
      {"crosshair = true\n[extra]\ncrosshair = true\n", "crosshair = false\n[extra]\ncrosshair = true\n"},
      {"invert = true\n[extra]\ncrosshair = true\n", "invert = true\ncrosshair = false\n[extra]\ncrosshair = true\n"},
      {"[extra]\n# crosshair = true\n", "crosshair = false\n[extra]\n# crosshair = true\n"},
      {"crosshair = true\ncrosshair = on\n", "crosshair = true\ncrosshair = false\n"},  // the last one counts
      {"# crosshair = true\ninvert = true\n", "crosshair = false\ninvert = true\n"},   // uncommented
      {"invert = true", "invert = true\ncrosshair = false\n"},                         // added
      {"", "crosshair = false\n"},
      {"crosshairs = 1\n", "crosshairs = 1\ncrosshair = false\n"},  // another name is left alone
  };
  for (const EditCase& c : cases) {
    // Wrapped in a string because an empty file differs from no file: "" yields just the one
    // setting line, while nullopt yields the full commented text tested above.
    EXPECT_EQ(SettingsTextWith(std::string(c.before), settings, "crosshair"), c.after) << c.before;
  }
}

TEST_F(SettingsFileTest, SavingCreatesTheFolderAndKeepsOtherLines) {
  // Neither of the two folders above the file exists yet, so saving has to create more than one
  // level.
  const fs::path path = dir_ / "config" / "voxflight" / "settings.ini";
  Settings settings;
  settings.start_mode = 2;
  // SaveSettings returns an empty string on success and the reason as text otherwise, so comparing
  // with "" prints that reason when the save fails.
  ASSERT_EQ(SaveSettings(path.string(), settings, "start-mode"), "");
  Settings read;
  std::vector<std::string> problems;
  LoadSettings(path.string(), read, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(read.start_mode, 2);

  Write(path, "# my own note\nmouse-sensitivity = 2\n");
  // The start mode in these settings is still 2, but the file written over just above does not
  // mention it. The exact text compared below shows that saving invert does not bring it back.
  settings.invert = true;
  ASSERT_EQ(SaveSettings(path.string(), settings, "invert"), "");
  EXPECT_EQ(fixture::ReadWholeFile(path), "# my own note\nmouse-sensitivity = 2\ninvert = true\n");
  // Counts the entries of the folder, where {} stands for the end iterator. One entry means that
  // settings.ini is there and nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), {}), 1);  // no temporary left
}

TEST_F(SettingsFileTest, SavingWhereItCannotChangesNothing) {
  // The folder's place is taken by a file.
  Write(dir_ / "config", "not a folder");
  const std::string error = SaveSettings((dir_ / "config" / "settings.ini").string(), Settings(), "invert");
  EXPECT_THAT(error, HasSubstr("cannot create"));
  EXPECT_EQ(fixture::ReadWholeFile(dir_ / "config"), "not a folder");
  // The file's place is taken by a folder: it cannot be read, so it is not replaced.
  fs::create_directories(dir_ / "taken.ini");
  // Any error will do here; unlike the case above, the wording is not pinned. The next check is
  // the important one: the folder must still be a folder.
  EXPECT_NE(SaveSettings((dir_ / "taken.ini").string(), Settings(), "invert"), "");
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.ini"));
}

TEST_F(SettingsFileTest, LoadingSaysWhatItCouldNotRead) {
  Settings settings;
  std::vector<std::string> problems;
  // The settings and the problem list are shared by all the steps of this test, so the list is
  // cleared before a step that counts its entries. After an absent file it is still empty and
  // needs no clearing.
  LoadSettings((dir_ / "absent.ini").string(), settings, problems);
  EXPECT_TRUE(problems.empty());  // never required to exist

  fs::create_directories(dir_ / "folder.ini");
  LoadSettings((dir_ / "folder.ini").string(), settings, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("cannot read " + (dir_ / "folder.ini").string()));

  problems.clear();
  const fs::path path = dir_ / "settings.ini";
  Write(path, "fullscreen = true\nstart-mode = eleven\n");
  LoadSettings(path.string(), settings, problems);
  EXPECT_TRUE(settings.fullscreen);
  ASSERT_EQ(problems.size(), 1u);
  // When a file is loaded, its full path stands where the parsing tests have a short label, so a
  // message can be traced to the file that was read.
  EXPECT_THAT(problems[0], HasSubstr(path.string() + ":2: start-mode: \"eleven\" is not a whole number; keeping 1"));

  // Taking away all permissions makes the file unreadable only to an ordinary user. Run as root,
  // the load would succeed and the check for one problem would fail, so the step is left out
  // there.
  if (geteuid() != 0) {  // root reads whatever the mode says
    problems.clear();
    fs::permissions(path, fs::perms::none);
    LoadSettings(path.string(), settings, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr("cannot read"));
  }
}

// Reading: one rule for comments, long lines said once with their own number, problems in the
// file's order.
TEST(WindowSettingsTest, CommentsLongLinesAndTheOrderOfProblems) {
  struct Case {
    // An owning string, because the long lines below are put together at run time and a plain
    // pointer would outlive the temporary it came from.
    std::string text;
    const char* setting;
    const char* expected;
    std::vector<std::string> problems;
  };
  // The length limit counts the line without its ending. "crosshair = " is 12 bytes and "false" is
  // 5, so 181 extra blanks make 198 bytes, which is read, and 182 make 199, which is not. A long
  // line is dropped as a whole, comments included: the tail of the first long one must not be
  // taken for a setting of its own. A '#' or ';' starts a comment only after a blank or tab, so
  // "false#x" is one bad value.
  const Case cases[] = {
      {"crosshair = false ; a note\n", "crosshair", "false", {}},
      {"crosshair = false # a note\n", "crosshair", "false", {}},
      {"crosshair = false\t#\n", "crosshair", "false", {}},
      {"seed = # from the clock\n", "seed", "", {}},
      {"crosshair = false#x\n", "crosshair", "true", {"f.ini:1: crosshair: \"false#x\" is not true or false; keeping true"}},
      {"# " + std::string(197, 'x') + "crosshair = false\n", "crosshair", "true",
       {"f.ini:1: longer than 198 bytes; ignored"}},
      {"invert = true\ncrosshair = " + std::string(300, ' ') + "false\nstart-mode = 9\n", "invert", "true",
       {"f.ini:2: longer than 198 bytes; ignored", "f.ini:3: start-mode: \"9\" is out of range 1..8; keeping 1"}},
      {"crosshair = " + std::string(181, ' ') + "false\n", "crosshair", "false", {}},  // 198 bytes: read
      {"crosshair = " + std::string(182, ' ') + "false\r\n", "crosshair", "true", {"f.ini:1: longer than 198 bytes; ignored"}},
      {"not ini\nstart-mode = 9\n[extra]\ninvert = true\n", "invert", "false",
       {"f.ini:1: not a setting line (NAME = VALUE) or a [section]; ignored",
        "f.ini:2: start-mode: \"9\" is out of range 1..8; keeping 1", "f.ini:4: [extra] invert: no such setting; ignored"}},
      {"invert = true\r\ncrosshair = false ; x\r\n", "crosshair", "false", {}},
  };
  for (const Case& c : cases) {
    Settings settings;
    std::vector<std::string> problems;
    ParseSettings(c.text, "f.ini", settings, problems);
    EXPECT_EQ(Value(settings, c.setting), c.expected) << c.text;
    EXPECT_EQ(problems, c.problems) << c.text;
  }
}

// What the settings file is on disk: a link, a private file, a FIFO, a device.
TEST_F(SettingsFileTest, ALinkStaysALinkAndAFileKeepsItsMode) {
  // A link into a folder of one's own dotfiles: the target changes, the link stays.
  fs::create_directories(dir_ / "dotfiles");
  Write(dir_ / "dotfiles" / "voxflight.ini", "invert = true\n");
  // This makes the path to the file pass through two links: settings.ini points into "linked",
  // which itself points to "dotfiles". Relative targets are resolved from the folder that holds
  // the link, hence the "../" in the next link.
  fs::create_directory_symlink("dotfiles", dir_ / "linked");
  fs::create_directories(dir_ / "config");
  fs::create_symlink("../linked/voxflight.ini", dir_ / "config" / "settings.ini");
  Settings settings;
  settings.crosshair = false;
  ASSERT_EQ(SaveSettings((dir_ / "config" / "settings.ini").string(), settings, "crosshair"), "");
  // is_symlink looks at the entry itself and does not follow it, so it would notice if saving had
  // put a regular file in the link's place.
  EXPECT_TRUE(fs::is_symlink(dir_ / "config" / "settings.ini"));
  EXPECT_EQ(fixture::ReadWholeFile(dir_ / "dotfiles" / "voxflight.ini"), "invert = true\ncrosshair = false\n");
  // Both folders are counted, since a leftover could lie beside the link or beside the file it
  // points to.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "config"), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "dotfiles"), {}), 1);  // no temporary left

  // A link to a file not made yet: the file is made where it points.
  fs::create_symlink("dotfiles/new.ini", dir_ / "dangling.ini");
  ASSERT_EQ(SaveSettings((dir_ / "dangling.ini").string(), settings, "crosshair"), "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.ini"));
  // Only a part is compared, because a file that did not exist before gets the full commented text
  // and not just the changed line.
  EXPECT_THAT(fixture::ReadWholeFile(dir_ / "dotfiles" / "new.ini"), HasSubstr("\ncrosshair = false\n"));

  // A private file stays private.
  const fs::path own = dir_ / "own.ini";
  Write(own, "invert = true\n");
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(SaveSettings(own.string(), settings, "crosshair"), "");
  // The mask drops everything but the mode bits before comparing. If a save puts a newly made file
  // in the old one's place, it has to carry the mode over, or other users could gain access to a
  // file that was closed to them.
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsFileTest, OnlyARegularFileOfModestSizeIsRead) {
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so a load that
  // opened it in the plain way would hang instead of failing.
  ASSERT_EQ(mkfifo((dir_ / "fifo.ini").c_str(), 0600), 0);
  // Reading this device never reaches an end, so the kind of file must be found out by following
  // the link and before reading to the end.
  fs::create_symlink("/dev/zero", dir_ / "zero.ini");
  // One byte over the limit of 256 KiB, which is 262144 bytes.
  Write(dir_ / "large.ini", std::string(256 * 1024 + 1, '\n'));
  // 262128 line breaks and the 14 bytes of the setting make 262142, just within the limit. The
  // setting comes last, so finding it set shows that the file was read to its end.
  Write(dir_ / "largest.ini", std::string(256 * 1024 - 16, '\n') + "invert = true\n");
  struct Case {
    const char* name;
    const char* problem;  // nullptr: read
  };
  const Case cases[] = {
      {"fifo.ini", "fifo.ini: not a regular file; using the defaults"},
      {"zero.ini", "zero.ini: not a regular file; using the defaults"},
      {"large.ini", "large.ini: larger than 256 KiB; using the defaults"},
      {"largest.ini", nullptr},
  };
  for (const Case& c : cases) {
    Settings settings;
    std::vector<std::string> problems;
    LoadSettings((dir_ / c.name).string(), settings, problems);
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.name;
      EXPECT_TRUE(settings.invert) << c.name;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.name;
    // Joining the folder and the problem text as a path merely puts a separator between them,
    // which gives the start of the expected message: the full path of the file, then the reason.
    EXPECT_THAT(problems[0], HasSubstr("cannot read " + (dir_ / c.problem).string())) << c.name;
    EXPECT_FALSE(settings.invert);
    // Nor is it written over.
    EXPECT_THAT(SaveSettings((dir_ / c.name).string(), settings, "invert"), HasSubstr("not changed")) << c.name;
  }
  // Checked after the loop, once a save has been tried on each refused file: the FIFO and the link
  // must still be what they were, not regular files put in their place.
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.ini"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "zero.ini"));
}

}  // namespace
}  // namespace voxflight::window
