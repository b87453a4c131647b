// Tests of the lookup tables and the palette: the values they must hold, and the formulas they are built from.
#include "tables/lookup_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "platform/screen.h"
#include "tables/palette.h"

namespace voxflight {
namespace {

// The tables are built once for the suite and shared by its tests, which only read them through
// the const reference t.
class LookupTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    built = new LookupTables();
    // The fixed build must come first: it zeroes the angle tables, so the reverse order would wipe
    // them.
    BuildFixedTables(*built);
    BuildAngleTables(*built);
  }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }
  static LookupTables* built;
  // Bound anew for each test object, which is created after SetUpTestSuite has set the pointer.
  const LookupTables& t = *built;
};
LookupTables* LookupTablesTest::built = nullptr;

TEST_F(LookupTablesTest, HoldTheValuesTheCasterNeeds) {
  struct Case {
    const char* name;
    int got;
    int want;
  };
  // HalfTable rounds ties to the even number: 1.5 and 2.5 both give 2, 3.5 gives 4. The scale
  // values fit 4000 / i (near) and 8000 / i (far), with 62.5 held as 62 and index 0 holding 0
  // instead of a division by zero. A full turn is 1800 steps, so index 150 is 30 degrees: StepX
  // 500, StepY 866.
  const Case cases[] = {
      {"NearScale[64]", t.NearScale[64], 62},
      {"FarScale[128]", t.FarScale[128], 62},
      {"NearScale[1]", t.NearScale[1], 4000},
      {"FarScale[210]", t.FarScale[210], 38},
      {"NearScale[0]", t.NearScale[0], 0},
      {"FarScale[0]", t.FarScale[0], 0},
      {"HalfTable[1]", t.HalfTable[1], 0},
      {"HalfTable[3]", t.HalfTable[3], 2},
      {"HalfTable[5]", t.HalfTable[5], 2},
      {"HalfTable[7]", t.HalfTable[7], 4},
      {"HalfTable[99]", t.HalfTable[99], 50},
      {"HalfTable[100]", t.HalfTable[100], 50},
      {"LiftTable[66]", t.LiftTable[66], 198},
      {"CellBase[12]", t.CellBase[12], 120000},
      {"RowOffset[199]", t.RowOffset[199], 63680},
      {"StepX[0]", t.StepX[0], 0},
      {"StepY[0]", t.StepY[0], 1000},
      {"StepX[150]", t.StepX[150], 500},
      {"StepY[150]", t.StepY[150], 866},
      {"StepX[450]", t.StepX[450], 1000},
      {"StepY[450]", t.StepY[450], 0},
      {"StepX[900]", t.StepX[900], 0},
      {"StepY[900]", t.StepY[900], -1000},
      {"StepX[1350]", t.StepX[1350], -1000},
      {"StepY[1350]", t.StepY[1350], 0},
      {"StepX[1]", t.StepX[1], 3},
      {"StepX[3]", t.StepX[3], 10},
      {"StepX[-159]", t.StepX[-159], -527},
      {"StepY[-159]", t.StepY[-159], 850},
      {"StepXFine[-159]", t.StepXFine[-159], -52},
      {"StepX[-1]", t.StepX[-1], -3},
      {"StepXFine[-1]", t.StepXFine[-1], 0},
      {"StepX[-1] copies StepX[1799]", t.StepX[-1], t.StepX[1799]},
      {"StepX[1800]", t.StepX[1800], 0},
      {"StepY[1800]", t.StepY[1800], 1000},
      {"StepX[1992]", t.StepX[1992], 621},
      {"StepX[1992] copies StepX[192]", t.StepX[1992], t.StepX[192]},
      {"StepY[1959]", t.StepY[1959], 850},
      {"StepX[1959]", t.StepX[1959], 527},
      {"StepXFine[1959]", t.StepXFine[1959], 52},
      {"StepYFine[900]", t.StepYFine[900], -100},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(LookupTablesTest, IndexMinus192OfEveryAngleTableIsZero) {
  EXPECT_EQ(t.SinTable[-192], 0.0F);
  EXPECT_EQ(t.CosTable[-192], 0.0F);
  EXPECT_EQ(t.StepX[-192], 0);
  // A computed entry would be about 784 here, the cosine of 38.4 degrees times 1000, so the zero
  // shows that this index is not filled like its neighbours.
  EXPECT_EQ(t.StepY[-192], 0);
  EXPECT_EQ(t.StepXFine[-192], 0);
  EXPECT_EQ(t.StepYFine[-192], 0);
}

TEST_F(LookupTablesTest, StepsEqualTheDirectDoublePrecisionValuesEverywhere) {
  // The range is one turn plus a margin at each end, so an angle of 0 to 1799 can be offset by up
  // to 191 either way without wrapping. It starts at -191 because -192 holds zero.
  for (int d = -191; d <= 1992; ++d) {
    const double angle = 2.0 * std::numbers::pi * d / 1800.0;
    ASSERT_EQ(t.StepX[d], static_cast<int>(std::lround(1000.0 * std::sin(angle)))) << "StepX[" << d << "]";
    ASSERT_EQ(t.StepY[d], static_cast<int>(std::lround(1000.0 * std::cos(angle)))) << "StepY[" << d << "]";
    // Division truncates toward zero.
    ASSERT_EQ(t.StepXFine[d], t.StepX[d] / 10) << "StepXFine[" << d << "]";
    // The fine steps come from the already rounded steps, not from the angle: -527 / 10 gives -52,
    // where rounding -52.7 would give -53.
    ASSERT_EQ(t.StepYFine[d], t.StepY[d] / 10) << "StepYFine[" << d << "]";
  }
}

TEST(LookupTablesBuildTest, FixedBuildReservesTheAngleTablesAsZero) {
  auto t = std::make_unique<LookupTables>();
  BuildFixedTables(*t);
  // Fills the angle tables first, so that the zeros found below come from the second fixed build
  // and not from fresh memory.
  BuildAngleTables(*t);
  // Building the fixed tables again empties the angle tables, as start-up reserves them.
  BuildFixedTables(*t);
  for (int d = kAngleTableFirst; d <= kAngleTableLast; ++d) {
    ASSERT_EQ(t->StepX[d], 0) << d;
    ASSERT_EQ(t->StepY[d], 0) << d;
    ASSERT_EQ(t->StepXFine[d], 0) << d;
    ASSERT_EQ(t->StepYFine[d], 0) << d;
    ASSERT_EQ(t->SinTable[d], 0.0F) << d;
    ASSERT_EQ(t->CosTable[d], 0.0F) << d;
  }
  EXPECT_EQ(t->NearScale[64], 62);
}

// --- Palette ---

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the mode switch brings its default palette, the black load clears all 256
    // entries, and LoadPalette then writes its own. Entries it skips are therefore black instead
    // of a default colour.
    screen.SetGraphicsMode();
    const std::array<uint8_t, 256 * 3> black{};
    screen.SetDacEntries(0, black);
    LoadPalette(screen);
  }
  // Must stay declared before screen, because members are initialised in declaration order and the
  // reference is bound to *owner.
  std::unique_ptr<Screen> owner = std::make_unique<Screen>();
  Screen& screen = *owner;
};

TEST_F(PaletteTest, HoldsTheGameColours) {
  struct Case {
    int index;
    PaletteEntry colour;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 17}},     {2, {0, 2, 0}},       {6, {2, 6, 2}},
      {10, {2, 10, 2}},    {14, {4, 14, 4}},    {63, {16, 63, 16}},   {64, {16, 63, 16}},
      {66, {16, 63, 18}},  {70, {14, 63, 22}},  {74, {14, 63, 26}},   {111, {4, 63, 63}},
      {125, {1, 63, 63}},  {127, {0, 63, 63}},  {253, {63, 63, 63}},  {254, {63, 63, 0}},
      {255, {63, 0, 0}},
  };
  for (const Case& c : cases) {
    const PaletteEntry& e = screen.palette()[static_cast<size_t>(c.index)];
    // The int conversions make the components print as numbers; a byte type would be streamed as a
    // character.
    EXPECT_EQ(e, c.colour) << "entry " << c.index << " is (" << int{e.red} << ", " << int{e.green} << ", "
                           << int{e.blue} << ")";
  }
}

TEST_F(PaletteTest, RampGreenRisesThenBlueFillsFrom111) {
  for (int i = 2; i <= 63; ++i) EXPECT_EQ(screen.palette()[static_cast<size_t>(i)].green, i) << "entry " << i;
  for (int i = 64; i <= 127; ++i) EXPECT_EQ(screen.palette()[static_cast<size_t>(i)].green, 63) << "entry " << i;
  // From entry 64 the sampled blues follow i - 48: 66 gives 18, 110 gives 62, and 111 reaches 63,
  // the value held to the end of the ramp.
  EXPECT_EQ(screen.palette()[110].blue, 62);
  for (int i = 111; i <= 127; ++i) EXPECT_EQ(screen.palette()[static_cast<size_t>(i)].blue, 63) << "entry " << i;
}

TEST_F(PaletteTest, EntriesPastTheRampStayBlack) {
  // These 125 entries lie between the ramp and the three separate colours at 253 to 255, and keep
  // the black that SetUp wrote.
  for (int i = 128; i <= 252; ++i) EXPECT_EQ(screen.palette()[static_cast<size_t>(i)], PaletteEntry{}) << "entry " << i;
}

}  // namespace
}  // namespace voxflight
