// --thumbnail: a small picture of a recording for file managers, the frame a minute into the
// flight (or its last), in the picture's 4:3 shape.
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "frontends/common/output_file.h"
#include "frontends/common/palette_pixels.h"
#include "frontends/common/png_file.h"
#include "frontends/headless/flight.h"
#include "frontends/headless/replay.h"

namespace voxflight::replay {

std::vector<uint8_t> ShrinkPicture(const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    // The source rows and columns this pixel covers; at least one of each when it enlarges.
    const int y0 = y * kScreenHeight / height;
    const int y1 = std::max(y0 + 1, (y + 1) * kScreenHeight / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * kScreenWidth / width;
      const int x1 = std::max(x0 + 1, (x + 1) * kScreenWidth / width);
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int sy = y0; sy < y1; ++sy) {
          for (int sx = x0; sx < x1; ++sx) sum += rgb[static_cast<size_t>((sy * kScreenWidth + sx) * 3 + c)];
        }
        const int count = (y1 - y0) * (x1 - x0);
        out[static_cast<size_t>((y * width + x) * 3 + c)] = static_cast<uint8_t>((sum + count / 2) / count);
      }
    }
  }
  return out;
}

int RunThumbnail(const Options& o, std::ostream& err) {
  Flight flight;
  if (const int status = LoadFlight(o.thumbnail->in, o.seed, o.no_mouse, flight, err); status != 0) return status;
  output::OutputFile file(o.thumbnail->out);
  if (!file.ok()) {
    err << "voxflight-replay: " << file.error() << "\n";
    return 2;
  }
  std::unique_ptr<Game> game = StartFlight(flight, err);
  if (!game) return 1;
  script::ScriptPlayer player(flight.script);
  FrameInput input;
  bool running = game->phase == Phase::kRunning || game->phase == Phase::kReadingLine;
  while (running && player.frame() < kThumbnailFrame && player.Next(input)) {
    ApplyFrameInput(game->machine, input);
    running = Step(*game);
  }
  std::vector<uint8_t> rgb;
  ToRgb(game->machine.screen.palette(), game->machine.screen.framebuffer(), rgb);
  // The picture is shown 4:3, its pixels taller than wide.
  const int width = o.thumbnail->size;
  const int height = std::max(1, width * 3 / 4);
  const std::vector<uint8_t> small = ShrinkPicture(rgb, width, height);
  if (std::string error = png::Write(file, width, height, small.data()); !error.empty()) {
    err << "voxflight-replay: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace voxflight::replay
