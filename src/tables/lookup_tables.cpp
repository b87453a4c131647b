// Building the lookup tables at start-up.
#include "tables/lookup_tables.h"

#include <cmath>

#include "tables/rounding.h"

namespace voxflight {

// Must run before BuildAngleTables, because the Clear calls at the end would wipe the six angle
// tables.
void BuildFixedTables(LookupTables& t) {
  for (int y = 0; y <= 199; ++y) t.RowOffset[static_cast<size_t>(y)] = 320 * y;
  for (int v = 0; v <= 100; ++v) {
    t.LiftTable[static_cast<size_t>(v)] = static_cast<int16_t>(3 * v);
    // Halves go to the even neighbour: v = 5 gives 2.5 and stores 2, v = 7 gives 3.5 and stores 4.
    t.HalfTable[static_cast<size_t>(v)] = static_cast<int16_t>(RoundHalfEven(v / 2.0));
  }
  for (int k = 1; k <= 210; ++k) {
    // k starts at 1 to keep zero out of the division.
    t.NearScale[static_cast<size_t>(k)] = static_cast<int16_t>(RoundHalfEven(4000.0 / k));
    t.FarScale[static_cast<size_t>(k)] = static_cast<int16_t>(RoundHalfEven(8000.0 / k));
  }
  for (int i = 0; i <= 500; ++i) t.CellBase[static_cast<size_t>(i)] = 10000 * i;
  t.SinTable.Clear();
  t.CosTable.Clear();
  t.StepX.Clear();
  t.StepY.Clear();
  t.StepXFine.Clear();
  t.StepYFine.Clear();
}

void BuildAngleTables(LookupTables& t) {
  // Every real here is held as a 32-bit float, as the tables were first computed.
  const float step = static_cast<float>(std::atan(1.0) * 8.0 / 1800.0);
  for (int d = 0; d < kFullTurn; ++d) {
    const float angle = static_cast<float>(d) * step;
    t.SinTable[d] = static_cast<float>(std::sin(static_cast<double>(angle)) * 0.1);
    t.CosTable[d] = static_cast<float>(std::cos(static_cast<double>(angle)) * 0.1);
  }
  // Entry -191 copies 1609. The loop stops short of -192, which keeps its cleared 0.
  for (int d = -191; d <= -1; ++d) {
    t.SinTable[d] = t.SinTable[d + kFullTurn];
    t.CosTable[d] = t.CosTable[d + kFullTurn];
  }
  // Entry 1800 copies 0 and 1992 copies 192, so the full turn above must be filled first.
  for (int d = kFullTurn; d <= kAngleTableLast; ++d) {
    t.SinTable[d] = t.SinTable[d - kFullTurn];
    t.CosTable[d] = t.CosTable[d - kFullTurn];
  }
  for (int d = -191; d <= kAngleTableLast; ++d) {
    // The tables hold a tenth of the sine and cosine, so steps run from -1000 to 1000.
    t.StepX[d] = static_cast<int16_t>(RoundHalfEven(static_cast<double>(t.SinTable[d]) * 10000.0));
    t.StepY[d] = static_cast<int16_t>(RoundHalfEven(static_cast<double>(t.CosTable[d]) * 10000.0));
    // Taken from the rounded step: at d = 225, 707 gives 70, and -707 gives -70.
    t.StepXFine[d] = static_cast<int16_t>(t.StepX[d] / 10);  // truncates toward zero
    t.StepYFine[d] = static_cast<int16_t>(t.StepY[d] / 10);
  }
}

}  // namespace voxflight
