// Tests of the devices the game reads: mouse driver registers and call buffer, key buffer, line input,
// the random generator and its seeding from the clock.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen_cells.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/line_input.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"
#include "tables/random.h"

namespace voxflight {
namespace {

// --- Mouse driver ---

struct Registers {
  // The registers are listed in the order ax, bx, cx, dx, so a call written {3, 0, 0, 0} asks for
  // function 3 with the other three registers zero.
  int16_t ax = 0;
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
};

// MouseCall writes its answers back through its arguments. The registers come in by value, so the
// driver fills this copy, which is returned, and a test can pass a braced list and read the answer
// in the same expression.
Registers Call(MouseDriver& mouse, Registers r) {
  mouse.MouseCall(r.ax, r.bx, r.cx, r.dx);
  return r;
}

// Function 0 is the reset. It is asked once through the raw registers and once through
// MouseReset(), which must give the same answer.
TEST(MouseDriverTest, ResetAnswersMinusOneWhenPresentAndZeroWhenNot) {
  MouseDriver present;
  present.set_present(true);
  EXPECT_EQ(Call(present, {0, 0, 0, 0}).ax, -1);
  EXPECT_EQ(present.MouseReset(), -1);

  MouseDriver absent;
  absent.set_present(false);
  EXPECT_EQ(Call(absent, {0, 0, 0, 0}).ax, 0);
  EXPECT_EQ(absent.MouseReset(), 0);
}

TEST(MouseDriverTest, ResetCentresThePointerAt320By100) {
  MouseDriver mouse;
  // The pointer is moved away from the centre first, so the test can't pass just because a new
  // driver already stands there.
  mouse.SetPosition(5, 7);
  mouse.MouseReset();
  // Function 3 answers with the position in cx and dx and the buttons in bx. MouseStatus() must
  // report the same position as the raw call.
  const Registers status = Call(mouse, {3, 0, 0, 0});
  EXPECT_EQ(status.cx, 320);
  EXPECT_EQ(status.dx, 100);
  const MouseStatusResult r = mouse.MouseStatus();
  EXPECT_EQ(r.x, 320);
  EXPECT_EQ(r.y, 100);
}

struct RangeCase {
  // The name becomes part of the test's name in googletest, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  // Function 7 sets the range of x and function 8 that of y. In both, cx and dx are the two ends,
  // in either order.
  int16_t function;
  int16_t cx;
  int16_t dx;
  int want_x;  // pointer after the call, from (320, 100)
  int want_y;
  int want_min;  // the range the call set on its axis
  int want_max;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RangeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class MouseRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(MouseRangeTest, RangeCallsClampThePointer) {
  const RangeCase c = GetParam();
  MouseDriver mouse;
  // The wanted positions are worked out from the reset position, so a reset that fails ends the
  // test here.
  ASSERT_EQ(mouse.MouseReset(), -1);
  // The range call itself moves a pointer that is now outside. With x_below, x goes from 320 to
  // 100, the nearer end of 0..100, while y keeps its 100.
  Call(mouse, {c.function, 0, c.cx, c.dx});
  const MouseStatusResult r = mouse.MouseStatus();
  EXPECT_EQ(r.x, c.want_x);
  EXPECT_EQ(r.y, c.want_y);
  // Only the axis that the function sets has its limits compared. The limits come back sorted:
  // x_swapped passes 630 and 400 and must read 400..630, which pulls x from 320 up to 400.
  if (c.function == 7) {
    EXPECT_EQ(mouse.x_min(), c.want_min);
    EXPECT_EQ(mouse.x_max(), c.want_max);
  } else {
    EXPECT_EQ(mouse.y_min(), c.want_min);
    EXPECT_EQ(mouse.y_max(), c.want_max);
  }
  // Later moves stay inside the new range on both sides.
  mouse.SetPosition(-1000, -1000);
  // SetPosition moved both axes, but only the case's own axis is read, since the case says nothing
  // of the other one's limits.
  EXPECT_EQ(c.function == 7 ? mouse.MouseStatus().x : mouse.MouseStatus().y, c.want_min);
  mouse.SetPosition(5000, 5000);
  EXPECT_EQ(c.function == 7 ? mouse.MouseStatus().x : mouse.MouseStatus().y, c.want_max);
}

// On each axis the range is tried on both sides of the starting coordinate, around it, and with
// its ends swapped. A coordinate already inside must not move: x_around keeps 320 and y_around
// keeps 100.
INSTANTIATE_TEST_SUITE_P(
    Ranges, MouseRangeTest,
    ::testing::Values(RangeCase{"x_below", 7, 0, 100, 100, 100, 0, 100},
                      RangeCase{"x_above", 7, 400, 630, 400, 100, 400, 630},
                      RangeCase{"x_around", 7, 0, 630, 320, 100, 0, 630},
                      RangeCase{"x_swapped", 7, 630, 400, 400, 100, 400, 630},
                      RangeCase{"y_below", 8, 120, 150, 320, 120, 120, 150},
                      RangeCase{"y_above", 8, 0, 50, 320, 50, 0, 50},
                      RangeCase{"y_around", 8, 0, 199, 320, 100, 0, 199},
                      RangeCase{"y_swapped", 8, 50, 10, 320, 50, 10, 50}),
    [](const ::testing::TestParamInfo<RangeCase>& case_info) { return std::string(case_info.param.name); });

TEST(MouseDriverTest, SetRangeUsesFunctionSevenThenEight) {
  MouseDriver mouse;
  mouse.MouseReset();
  mouse.SetPosition(639, 199);
  // The arguments are both minimums and then both maximums: x from 0 to 630, y from 0 to 199. The
  // pointer at 639 is therefore pulled back to 630.
  mouse.MouseSetRange(0, 0, 630, 199);
  EXPECT_EQ(mouse.x_max(), 630);
  EXPECT_EQ(mouse.y_max(), 199);
  EXPECT_EQ(mouse.MouseStatus().x, 630);
  // The second call replaces the first ranges. The pointer at (630, 199) lies beyond both new
  // maximums and lands on (30, 40).
  mouse.MouseSetRange(10, 20, 30, 40);
  const MouseStatusResult r = mouse.MouseStatus();
  EXPECT_EQ(r.x, 30);
  EXPECT_EQ(r.y, 40);
}

TEST(MouseDriverTest, ButtonBitsOfBxBecomeMinusOneOrZero) {
  struct Case {
    bool left;
    bool right;
    int16_t bx;
    int16_t want_left;
    int16_t want_right;
  };
  // Left is bit 0 of bx and right is bit 1, so both together give 3. All four combinations are
  // tried to show that neither button disturbs the other's answer.
  const std::array<Case, 4> cases = {{{false, false, 0, 0, 0},
                                       {true, false, 1, -1, 0},
                                       {false, true, 2, 0, -1},
                                       {true, true, 3, -1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "left " << c.left << " right " << c.right);
    MouseDriver mouse;
    mouse.MouseReset();
    mouse.SetButtons(c.left, c.right);
    EXPECT_EQ(Call(mouse, {3, 0, 0, 0}).bx, c.bx);
    const MouseStatusResult r = mouse.MouseStatus();
    EXPECT_EQ(r.left, c.want_left);
    EXPECT_EQ(r.right, c.want_right);
  }
}

TEST(MouseDriverTest, ShowAndHideMoveTheCursorCounter) {
  MouseDriver mouse;
  mouse.MouseReset();
  // A negative counter means the cursor is hidden. Reset must leave it so that a single show
  // brings it to exactly 0, and a single hide then makes it negative again.
  EXPECT_LT(mouse.cursor_level(), 0);
  mouse.MouseShow();
  EXPECT_EQ(mouse.cursor_level(), 0);
  mouse.MouseHide();
  EXPECT_LT(mouse.cursor_level(), 0);
}

// The 57 bytes the routine text must decode to.
constexpr std::array<uint8_t, 57> kRoutine = {
    0x55, 0x89, 0xE5, 0x8B, 0x5E, 0x0C, 0x8B, 0x07, 0x50, 0x8B, 0x5E, 0x0A, 0x8B, 0x07, 0x50,
    0x8B, 0x5E, 0x08, 0x8B, 0x0F, 0x8B, 0x5E, 0x06, 0x8B, 0x17, 0x5B, 0x58, 0x1E, 0x07, 0xCD,
    0x33, 0x53, 0x8B, 0x5E, 0x0C, 0x89, 0x07, 0x58, 0x8B, 0x5E, 0x0A, 0x89, 0x07, 0x8B, 0x5E,
    0x08, 0x89, 0x0F, 0x8B, 0x5E, 0x06, 0x89, 0x17, 0x5D, 0xCA, 0x08, 0x00};

TEST(MouseCallBufferTest, CreatedAs57Blanks) {
  MouseDriver mouse;
  mouse.CreateCallBuffer();
  ASSERT_EQ(mouse.call_buffer().size(), 57u);
  for (const uint8_t b : mouse.call_buffer()) EXPECT_EQ(b, 32);
}

TEST(MouseCallBufferTest, FilledWithTheRoutineBytes) {
  MouseDriver mouse;
  mouse.CreateCallBuffer();
  // An empty string is the answer for success; anything else is the error message.
  EXPECT_EQ(mouse.FillCallBuffer(kMouseRoutineText), "");
  EXPECT_EQ(mouse.call_buffer().front(), 0x55);
  EXPECT_EQ(mouse.call_buffer().back(), 0x00);
  EXPECT_EQ(mouse.call_buffer(), kRoutine);
}

// The routine text with its last item dropped, one item added, or one digit spoiled.
std::string Without57thItem() {
  // The routine ends in the byte 0x00, so the last ",00" is its last item. Erasing those three
  // characters takes the comma along and leaves a well-formed list of 56 items.
  std::string text(kMouseRoutineText);
  text.erase(text.rfind(",00"), 3);
  return text;
}
std::string With58thItem() {
  std::string text(kMouseRoutineText);
  // The new item goes right behind the digits of the last one, so the list stays well formed and
  // only its count is wrong, 58 instead of 57.
  text.insert(text.rfind("00") + 2, ",90");
  return text;
}
std::string WithBadHexDigit() {
  std::string text(kMouseRoutineText);
  // G is no hex digit. The replacement is as long as what it replaces, so the item count stays 57
  // and only the check of the digits can refuse this text.
  text.replace(text.find("8B"), 2, "8G");
  return text;
}

TEST(MouseCallBufferTest, TextsThatAreNot57BytesAreRefusedWithAMessage) {
  const std::array<std::pair<const char*, std::string>, 4> cases = {{{"56 items", Without57thItem()},
                                                                      {"58 items", With58thItem()},
                                                                      {"bad hex digit", WithBadHexDigit()},
                                                                      {"empty", ""}}};
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // A new driver for each text keeps one refusal from hiding what another left in the buffer.
    MouseDriver mouse;
    mouse.CreateCallBuffer();
    const std::string message = mouse.FillCallBuffer(text);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
    // A refused text must leave the buffer as it was, even when the bad item comes after good
    // ones. Bytes written while still decoding would show up here.
    for (const uint8_t b : mouse.call_buffer()) ASSERT_EQ(b, 32) << "buffer changed";
  }
  // The fixtures really are off by one item, not broken in some other way.
  EXPECT_EQ(Without57thItem().size() + 3, kMouseRoutineText.size());
  EXPECT_EQ(With58thItem().size(), kMouseRoutineText.size() + 3);
}

// --- Keyboard buffer ---

TEST(KeyboardTest, PollsKeysInArrivalOrderOnePerPoll) {
  Keyboard keyboard;
  EXPECT_TRUE(keyboard.PollKey().empty());
  keyboard.PushChar('a');
  keyboard.PushChar('b');
  keyboard.PushChar('c');
  EXPECT_EQ(keyboard.pending(), 3);
  // Each poll takes the oldest key out of the buffer, which is why pending() drops from 3 to 2.
  EXPECT_EQ(keyboard.PollKey(), KeyText::Char('a'));
  EXPECT_EQ(keyboard.pending(), 2);
  EXPECT_EQ(keyboard.PollKey(), KeyText::Char('b'));
  EXPECT_EQ(keyboard.PollKey(), KeyText::Char('c'));
  // Polling an empty buffer doesn't wait; it returns a key text of size 0, which callers tell
  // apart from a key with empty().
  const KeyText none = keyboard.PollKey();
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.size(), 0);
  EXPECT_EQ(none.view(), "");
}

TEST(KeyboardTest, ExtendedKeyReadsAsCodeZeroThenScanCode) {
  Keyboard keyboard;
  keyboard.PushExtended(0x48);  // up arrow
  keyboard.PushChar('8');
  const KeyText arrow = keyboard.PollKey();
  ASSERT_EQ(arrow.size(), 2);
  EXPECT_EQ(arrow[0], 0);
  EXPECT_EQ(arrow[1], 0x48);
  // The length has to be given, because the text starts with a zero byte and a view built from the
  // bare literal would end there and be empty.
  EXPECT_EQ(arrow.view(), std::string_view("\0\x48", 2));
  // An extended key matches no one-character test, not even the character of its scan code.
  EXPECT_FALSE(arrow.Is('H'));
  EXPECT_FALSE(arrow.Is('\0'));
  const KeyText eight = keyboard.PollKey();
  EXPECT_EQ(eight.size(), 1);
  EXPECT_TRUE(eight.Is('8'));
  EXPECT_EQ(eight.view(), "8");
}

TEST(KeyboardTest, HoldsFifteenKeysAndDropsTheSixteenth) {
  Keyboard keyboard;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.PushChar(static_cast<uint8_t>('a' + i))) << "key " << i + 1;
  // When the buffer is full the new key is the one lost, and the false result says so. The fifteen
  // keys already held keep their places, as the polls below show.
  EXPECT_FALSE(keyboard.PushChar('z'));
  EXPECT_EQ(keyboard.pending(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.PollKey(), KeyText::Char(static_cast<uint8_t>('a' + i)));
  EXPECT_TRUE(keyboard.PollKey().empty());
}

TEST(KeyboardTest, KeepsOrderWhenFilledAgainAfterPolling) {
  Keyboard keyboard;
  // Fifteen keys a to o go in and ten come out, leaving k to o. Ten more, A to J, fill the buffer
  // to fifteen again, so the places freed by polling must be usable and '!' must be refused.
  for (int i = 0; i < 15; ++i) keyboard.PushChar(static_cast<uint8_t>('a' + i));
  for (int i = 0; i < 10; ++i) keyboard.PollKey();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(keyboard.PushChar(static_cast<uint8_t>('A' + i)));
  EXPECT_FALSE(keyboard.PushChar('!'));
  std::string order;
  // The loop ends at the first empty key text, so it drains the buffer completely.
  for (KeyText k = keyboard.PollKey(); !k.empty(); k = keyboard.PollKey()) order += static_cast<char>(k[0]);
  EXPECT_EQ(order, "klmnoABCDEFGHIJ");
}

// --- Line input ---


class LineInputTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.SetGraphicsMode(); }
  void Type(std::string_view text) {
    // The cast keeps character codes above 127 from turning negative where char is signed.
    for (const char c : text) input.Feed(screen, KeyText::Char(static_cast<uint8_t>(c)));
  }
  // The owner must be declared before the reference below, since members are initialised in the
  // order of their declaration and the reference is bound to what the owner holds.
  std::unique_ptr<Screen> owner = std::make_unique<Screen>();
  Screen& screen = *owner;
  LineInput input;
};

TEST_F(LineInputTest, PromptsAtTheCursorAndEchoes) {
  // Printing an empty text only places the cursor. The prompt "? " then takes columns 5 and 6, and
  // the typing starts in column 7.
  screen.PrintAt(3, 5, "");
  input.Begin(screen);
  EXPECT_TRUE(CellShows(screen, 3, 5, '?', 15));
  EXPECT_TRUE(CellShows(screen, 3, 6, ' ', 15));
  EXPECT_EQ(screen.cursor_column(), 7);
  Type("hi");
  EXPECT_TRUE(CellShows(screen, 3, 7, 'h', 15));
  EXPECT_TRUE(CellShows(screen, 3, 8, 'i', 15));
  EXPECT_EQ(input.text(), "hi");
  EXPECT_FALSE(input.done());
}

TEST_F(LineInputTest, EnterEndsTheLineWithTheCursorOnTheNextRow) {
  input.Begin(screen);
  Type("ok");
  EXPECT_FALSE(input.Feed(screen, KeyText{}));            // an empty poll changes nothing
  EXPECT_FALSE(input.Feed(screen, KeyText::Extended(0x4B)));  // nor does an arrow
  // Feed() returns true once the line has ended, and goes on doing so for keys that come later.
  EXPECT_TRUE(input.Feed(screen, KeyText::Char(kKeyEnter)));
  EXPECT_TRUE(input.done());
  EXPECT_EQ(input.text(), "ok");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);
  // Keys after the end are not taken.
  EXPECT_TRUE(input.Feed(screen, KeyText::Char('x')));
  EXPECT_EQ(input.text(), "ok");
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(LineInputTest, BackspaceTakesBackTheLastCharacterButNotThePrompt) {
  input.Begin(screen);
  Type("abc");
  input.Feed(screen, KeyText::Char(kKeyBackspace));
  EXPECT_EQ(input.text(), "ab");
  // The prompt fills columns 1 and 2 and "abc" columns 3 to 5, so the cursor stood in column 6 and
  // goes back to 5.
  EXPECT_EQ(screen.cursor_column(), 5);
  EXPECT_TRUE(CellShows(screen, 1, 5, ' ', 15));  // the echoed 'c' is gone
  Type("d");
  EXPECT_EQ(input.text(), "abd");
  EXPECT_TRUE(CellShows(screen, 1, 5, 'd', 15));
  // Five backspaces meet only three characters. The two left over must do nothing, so the cursor
  // stops in column 3, right behind the prompt.
  for (int i = 0; i < 5; ++i) input.Feed(screen, KeyText::Char(kKeyBackspace));
  EXPECT_EQ(input.text(), "");
  EXPECT_EQ(screen.cursor_column(), 3);
  EXPECT_TRUE(CellShows(screen, 1, 1, '?', 15));
}

// A line longer than the row wraps, and Backspace follows it back across the row boundary:
// also when the wrap at the bottom row scrolled the prompt up.
TEST_F(LineInputTest, BackspaceGoesBackAcrossRows) {
  struct Case {
    std::string name;
    int prompt_row;
    int typed;       // characters typed after the prompt "? "
    int backspaces;
    int row, column;  // where the cursor then stands
  };
  // The cursor's end is found from the prompt's two cells and the kept text. In the last case 80 -
  // 45 = 35 characters are kept, and 2 + 35 = 37 cells put the cursor in column 38 of the prompt's
  // row. In the scrolled case 2 + 38 cells fill the bottom row, and the wrap moves the prompt up
  // to kTextRows - 1.
  const Case cases[] = {
      {"two past the row", 2, 40, 3, 2, 40},
      {"exactly a full row", 2, 38, 1, 2, 40},
      {"on the bottom row, scrolled", kTextRows, 38, 1, kTextRows - 1, 40},
      {"back over two rows", 2, 80, 45, 2, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the cases run in one fixture, so the screen and the input are started afresh for each.
    screen.SetGraphicsMode();
    input = LineInput();
    screen.PrintAt(c.prompt_row, 1, "");
    input.Begin(screen);
    std::string typed;
    // The letters run through the alphabet so that neighbouring cells differ, and a cursor off by
    // one cell would be noticed.
    for (int i = 0; i < c.typed; ++i) typed += static_cast<char>('a' + i % 26);
    Type(typed);
    for (int i = 0; i < c.backspaces; ++i) input.Feed(screen, KeyText::Char(kKeyBackspace));
    const std::string kept = typed.substr(0, static_cast<size_t>(c.typed - c.backspaces));
    EXPECT_EQ(input.text(), kept);
    EXPECT_EQ(screen.cursor_row(), c.row);
    EXPECT_EQ(screen.cursor_column(), c.column);
    // From the cursor on, the cells of the erased characters are blank; the last kept
    // character still shows just before the cursor.
    const auto cell = [&c](int steps) {
      // Counts the column from 0, so that dividing by the row length gives the rows to go down.
      // From row 2, column 40, one step gives 40, hence row 3, column 1.
      const int from = c.column - 1 + steps;
      // Integer division rounds toward zero, so -1 / kTextColumns would be 0 and stay in the same
      // row. The row before is therefore named outright: one step back from column 1 gives column
      // 40 of the row above. Only a single step back is ever asked for.
      const int rows = from >= 0 ? from / kTextColumns : -1;
      return std::pair{c.row + rows, from - rows * kTextColumns + 1};
    };
    for (int j = 0; j < c.backspaces; ++j) {
      const auto [row, column] = cell(j);
      EXPECT_TRUE(CellShows(screen, row, column, ' ', 15)) << "erased cell " << j;
    }
    const auto [before_row, before_column] = cell(-1);
    // kept.back() needs at least one kept character, so a new case must type more than it erases.
    EXPECT_TRUE(CellShows(screen, before_row, before_column, kept.back(), 15));
    // Typing again continues where the text now ends.
    Type("#");
    EXPECT_TRUE(CellShows(screen, c.row, c.column, '#', 15));
    EXPECT_EQ(input.text(), kept + "#");
  }
}

TEST_F(LineInputTest, TakesAtMost255Characters) {
  input.Begin(screen);
  Type(std::string(300, 'a'));
  EXPECT_EQ(input.text(), std::string(255, 'a'));
  // "? " and 255 echoed characters fill six rows of 40 and 17 cells of the seventh.
  EXPECT_EQ(screen.cursor_row(), 7);
  EXPECT_EQ(screen.cursor_column(), 18);
  EXPECT_TRUE(CellShows(screen, 7, 17, 'a', 15));
  EXPECT_TRUE(CellShows(screen, 7, 18, ' ', 15));
  // One character taken back makes room for exactly one, so 'b' is accepted and 'c' is refused.
  // Enter must still work at the limit.
  input.Feed(screen, KeyText::Char(kKeyBackspace));
  Type("bc");
  EXPECT_EQ(input.text(), std::string(254, 'a') + "b");
  EXPECT_TRUE(input.Feed(screen, KeyText::Char(kKeyEnter)));
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// --- Random numbers and the clock ---

TEST(RandomTest, FirstValuesFromTheStartState) {
  // state = (state * 214013 + 2531011) mod 2^24, by hand:
  //   327680 * 214013 + 2531011 = 70130310851,   mod 16777216 = 1547971
  //   1547971 * 214013 + 2531011 = 331288448634, mod 16777216 = 5541498
  //   5541498 * 214013 + 2531011 = 1185955142485, mod 16777216 = 7297877
  //   7297877 * 214013 + 2531011 = 1561843081412, mod 16777216 = 1712324
  Random rng;
  EXPECT_EQ(rng.state(), 327680u);
  const std::array<uint32_t, 4> states = {1547971, 5541498, 7297877, 1712324};
  for (const uint32_t s : states) {
    // Next() advances the state first and then returns the new state divided by 2^24. Exact
    // comparison is right here, because a 24-bit whole number divided by a power of two has an
    // exact double.
    EXPECT_EQ(rng.Next(), s / 16777216.0);
    EXPECT_EQ(rng.state(), s);
  }
}

TEST(RandomTest, ValuesStayInTheHalfOpenUnitInterval) {
  Random rng;
  // Starts from the largest state there is. A result made from it would be 16777215 / 16777216,
  // just below 1, so the upper bound holds only with the divisor 2^24.
  rng.set_state(0xFFFFFF);
  for (int i = 0; i < 100000; ++i) {
    const double u = rng.Next();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(ClockTest, SystemClockGivesATimeOfDayInHundredths) {
  const SystemClock clock;
  const double t = clock.SecondsSinceMidnight();
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 86400.0);
  // Most hundredths have no exact binary form, so t * 100 may miss the whole number by a tiny
  // rounding error, which the tolerance allows for.
  EXPECT_NEAR(t * 100.0, std::round(t * 100.0), 1e-6);
}

}  // namespace
}  // namespace voxflight
