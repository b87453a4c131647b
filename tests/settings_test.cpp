// The settings table both hosts decide by: one value at a time, as the window's file and options
// and the page's stored settings hand it over, with the one line said for each refusal.
#include "frontends/common/settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace voxflight::settings {
namespace {

// Each case runs against freshly built settings, so where a value is refused `after` is simply the
// setting's default. For a name the table doesn't have, `after` is not compared and stays "".
struct ValueCase {
  const char* name;
  const char* text;
  const char* after;    // the setting's value afterwards, formatted
  const char* message;  // "" when taken
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ValueCase. A failing case then prints as name and text, with the text passed through Quoted
// because some cases hold control characters.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name << " = " << Quoted(c.text); }

class SetValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SetValueTest, TakesOrSaysWhyAndKeeps) {
  const ValueCase& c = GetParam();
  Settings settings;
  EXPECT_EQ(SetValue(c.name, c.text, settings), c.message);
  // An unknown name such as "colour" has no row to format with, so for those cases the returned
  // line is the whole check.
  const SettingRow* row = FindSetting(c.name);
  if (row != nullptr) {
    EXPECT_EQ(row->Format(settings), c.after);
  }
}

// Numbers too small for a double are read as zero and then meet the range: "1e-400" is taken for
// deadzone, whose range starts at 0, and is out of range for mouse-sensitivity, which starts at
// 0.1. One too large, "1e400", is refused as not a number. Tests are named by index because
// GoogleTest wants unique names without hyphens, and setting names repeat and have hyphens; a case
// put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Values, SetValueTest,
    ::testing::Values(
        ValueCase{"mouse-sensitivity", "2.5", "2.5", ""},
        ValueCase{"mouse-sensitivity", "1e1", "10.0", ""},
        ValueCase{"mouse-sensitivity", "0.09", "1.0", "mouse-sensitivity: \"0.09\" is out of range 0.1..10; keeping 1.0"},
        ValueCase{"mouse-sensitivity", "1e-400", "1.0", "mouse-sensitivity: \"1e-400\" is out of range 0.1..10; keeping 1.0"},
        ValueCase{"mouse-sensitivity", "1e400", "1.0", "mouse-sensitivity: \"1e400\" is not a number; keeping 1.0"},
        ValueCase{"mouse-sensitivity", "nan", "1.0", "mouse-sensitivity: \"nan\" is not a number; keeping 1.0"},
        ValueCase{"deadzone", "1e-50", "1e-50", ""},
        ValueCase{"deadzone", "1e-400", "0.0", ""},
        ValueCase{"deadzone", "0.15", "0.15", ""},
        ValueCase{"deadzone", "0.9000001", "0.15", "deadzone: \"0.9000001\" is out of range 0..0.9; keeping 0.15"},
        ValueCase{"start-mode", "8", "8", ""},
        ValueCase{"start-mode", "2.5", "1", "start-mode: \"2.5\" is not a whole number; keeping 1"},
        ValueCase{"start-mode", "9", "1", "start-mode: \"9\" is out of range 1..8; keeping 1"},
        ValueCase{"render-scale", "6", "6", ""},
        ValueCase{"render-scale", "AUTO", "auto", ""},
        ValueCase{"render-scale", "0", "auto", "render-scale: \"0\" is out of range 1..9; keeping auto"},
        ValueCase{"render-scale", "max", "auto", "render-scale: \"max\" is not auto or a whole number; keeping auto"},
        ValueCase{"threads", "16", "16", ""},
        ValueCase{"threads", "17", "auto", "threads: \"17\" is out of range 1..16; keeping auto"},
        ValueCase{"screenshot", "frame", "frame", ""},
        ValueCase{"invert", "Yes", "true", ""},
        ValueCase{"invert", "{\"0\":1}", "false", "invert: \"{\\\"0\\\":1}\" is not true or false; keeping false"},
        ValueCase{"button-layout", "bumpers", "triggers",
                  "button-layout: \"bumpers\" is not one of triggers shoulders; keeping triggers"},
        ValueCase{"seed", "", "", ""},
        ValueCase{"seed", "-1", "", "seed: \"-1\" is out of range 0..16777215; keeping the clock's seed"},
        ValueCase{"window-size", "0x0", "auto", "window-size: \"0x0\" is not a size with each side 1..16384; keeping auto"},
        // Whatever the text holds comes out as one line of plain characters.
        ValueCase{"crosshair", "no\n\x1b[2J\\", "true", "crosshair: \"no\\x0A\\x1B[2J\\\\\" is not true or false; keeping true"},
        ValueCase{"colour", "red", "", "colour: no such setting; ignored"},
        ValueCase{"constructor", "1", "", "constructor: no such setting; ignored"},
        ValueCase{"a\rb", "1", "", "a\\x0Db: no such setting; ignored"}),
    [](const ::testing::TestParamInfo<ValueCase>& param) { return "case" + std::to_string(param.index); });

// Rows are walked from the table itself, so a newly added setting is covered without a change
// here.
TEST(SettingsTableTest, EveryDefaultReadsAndFormatsBackTheSame) {
  for (const SettingRow& row : SettingRows()) {
    Settings parsed;
    std::string why;
    EXPECT_TRUE(row.Parse(row.default_value, parsed, why)) << row.name << ": " << why;
    // The default's own spelling may differ from the formatted one, so the formatted text is what
    // gets compared. It must parse again, and formatting that result must give the same text; a
    // Format that lost or altered a value Parse can read would show up here.
    const std::string text = row.Format(parsed);
    EXPECT_TRUE(row.Parse(text, parsed, why)) << row.name << " formats as " << text;
    EXPECT_EQ(row.Format(parsed), text) << row.name;
  }
}

}  // namespace
}  // namespace voxflight::settings
