// The window's enlargement of the high-resolution picture into its pixels, at 1920x1440: the
// picture as wide as the area (scale 6, rows mixed only) and narrower (scale 4, both axes mixed).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "frontends/window/video/picture_scaler.h"

namespace voxflight {
namespace {

void BM_PictureScaler(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int width = 1920;
  const int height = 1440;
  std::mt19937 random(3);
  std::vector<uint8_t> picture(static_cast<size_t>(320 * scale) * static_cast<size_t>(200 * scale));
  for (uint8_t& p : picture) p = static_cast<uint8_t>(random() & 0xFF);
  std::array<uint32_t, kPaletteEntries> colours{};
  for (uint32_t& c : colours) c = static_cast<uint32_t>(random());
  std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  window::PictureScaler scaler;
  scaler.SetSize(320 * scale, 200 * scale, width, height);
  for (auto _ : state) {
    scaler.Draw(picture.data(), colours, reinterpret_cast<uint8_t*>(out.data()), static_cast<ptrdiff_t>(width) * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PictureScaler)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxflight
