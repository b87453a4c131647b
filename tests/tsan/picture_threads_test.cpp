// The high-resolution picture drawn by a pool of threads, built with ThreadSanitizer: the
// threads share each picture's columns without a race, and the picture they draw is the one a
// single thread draws, frame after frame of a flight. Plain main: the test is its own program.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/program.h"

int main() {
  using namespace voxflight;
  auto game = std::make_unique<Game>();
  StartUp(*game, 4242);
  game->keep_landscape = true;
  constexpr int kScale = 3;
  const size_t size = static_cast<size_t>(kFramebufferSize) * kScale * kScale;
  std::vector<uint8_t> alone(size);
  std::vector<uint8_t> shared(size);
  PictureWorkers workers(4);
  int wrong = 0;
  // Mode 2 and mode 3 (every fourth column in the frame), flying and turning.
  const char modes[] = {'y', 'c'};
  for (char mode : modes) {
    game->machine.keyboard.PushChar(static_cast<uint8_t>(mode));
    for (int frame = 0; frame < 12; ++frame) {
      game->machine.mouse.SetPosition(300 + 10 * frame, 70);
      Step(*game);
      DrawPicture(*game, kScale, alone.data());
      std::memset(shared.data(), 0, size);
      DrawPicture(*game, kScale, shared.data(), &workers);
      if (alone != shared) ++wrong;
    }
  }
  if (wrong != 0) {
    std::fprintf(stderr, "picture_threads: %d pictures drawn by the pool differ from one thread's\n", wrong);
    return 1;
  }
  std::puts("picture_threads: every picture the same");
  return 0;
}
