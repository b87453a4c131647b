// The game window's present: the time to put one changed frame into the window, by way of the
// window's own pixels and, for comparison, SDL's software renderer. Runs on SDL's offscreen
// video driver, so it needs no display; what a real display then spends taking the pixels
// (on X11 a shared-memory image the server copies) is not part of it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "app/program.h"
#include "bench_world.h"
#include "frontends/window/video/game_window.h"

namespace voxflight::bench {
namespace {

// Two successive frames of the view turning, so that every present has a new picture to draw.
const std::array<Screen, 2>& TurningFrames() {
  static const std::array<Screen, 2> frames = [] {
    const std::unique_ptr<Game> game = StartedGame();
    game->machine.mouse.SetPosition(420, 100);
    std::array<Screen, 2> shots;
    for (Screen& shot : shots) {
      Step(*game);
      shot = game->machine.screen;
    }
    return shots;
  }();
  return frames;
}

void Present(benchmark::State& state, window::PresentPath path) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const std::array<Screen, 2>& frames = TurningFrames();

  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (path == window::PresentPath::kRenderer) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    window::GameWindow window;
    const std::string error = window.Open({}, path);
    SDL_SetWindowSize(window.handle(), width, height);
    window.Present(frames[1]);
    SDL_Surface* surface = SDL_GetWindowSurface(window.handle());
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
    } else if (window.draws_into_surface() != (path == window::PresentPath::kSurface)) {
      state.SkipWithError("the window did not take the way of drawing asked for");
    } else if (surface == nullptr || surface->w != width || surface->h != height) {
      state.SkipWithError("the window's pixels are not of the size asked for");
    } else {
      size_t frame = 0;
      for (auto _ : state) {
        window.Present(frames[frame]);
        frame ^= 1;
      }
      state.SetLabel(window.renderer_name());
      int changed_rows = 0;  // of 200: the rows drawn again at each present
      for (int y = 0; y < kScreenHeight; ++y) {
        const auto row = static_cast<ptrdiff_t>(y) * kScreenWidth;
        changed_rows += !std::equal(frames[0].framebuffer().begin() + row,
                                    frames[0].framebuffer().begin() + row + kScreenWidth,
                                    frames[1].framebuffer().begin() + row);
      }
      state.counters["changed_rows"] = changed_rows;
    }
  }
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_Quit();
}

void BM_PresentToSurface(benchmark::State& state) { Present(state, window::PresentPath::kSurface); }
void BM_PresentWithSoftwareRenderer(benchmark::State& state) { Present(state, window::PresentPath::kRenderer); }

// The window's default size, and a full-HD screen (a 1440x1080 picture between bars).
void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"width", "height"})->Args({960, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PresentToSurface)->Apply(Sizes);
BENCHMARK(BM_PresentWithSoftwareRenderer)->Apply(Sizes);

}  // namespace
}  // namespace voxflight::bench
