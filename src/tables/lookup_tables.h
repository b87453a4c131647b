// The precomputed tables that keep multiplication, division and trigonometry out of the frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace voxflight {

inline constexpr int kAngleTableFirst = -192;
inline constexpr int kAngleTableLast = 1992;
inline constexpr int kFullTurn = 1800;

// A table indexed by angle in AngleUnit over -192..1992; entries past either end of the turn
// are copies, so a ray fan that runs over the ends needs no wrap-around test.
template <typename T>
class AngleTable {
 public:
  T& operator[](int angle) { return values_[static_cast<size_t>(angle - kAngleTableFirst)]; }
  const T& operator[](int angle) const { return values_[static_cast<size_t>(angle - kAngleTableFirst)]; }
  void Clear() { values_.fill(T{}); }

 private:
  std::array<T, kAngleTableLast - kAngleTableFirst + 1> values_{};
};

struct LookupTables {
  std::array<int32_t, 200> RowOffset{};
  std::array<int16_t, 101> LiftTable{};
  std::array<int16_t, 101> HalfTable{};
  std::array<int16_t, 211> NearScale{};  // entry 0 is never filled
  std::array<int16_t, 211> FarScale{};   // entry 0 is never filled
  std::array<int32_t, 501> CellBase{};
  AngleTable<float> SinTable;
  AngleTable<float> CosTable;
  AngleTable<int16_t> StepX;
  AngleTable<int16_t> StepY;
  AngleTable<int16_t> StepXFine;
  AngleTable<int16_t> StepYFine;
};

// Row offsets, lift and half tables, the two scale tables, cell bases; the six angle
// tables reserved with every entry 0.
void BuildFixedTables(LookupTables& tables);
// Fills the six angle tables.
void BuildAngleTables(LookupTables& tables);

}  // namespace voxflight
