// The window, its renderer and the two-stage enlargement of the frame.
#include "platform/sdl/game_window.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/window_layout.h"

namespace voxflight::window {
namespace {

// Even an unchanged picture is drawn again this often, in case a system lost the window's
// contents without saying so.
constexpr int kRefreshFrames = 35;

// OpenGL that the processor draws (no graphics hardware, or a virtual display). SDL's own
// software renderer does the same work for a fraction of the processor time.
bool IsSoftwareOpenGl(const SDL_RendererInfo& info) {
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (std::strstr(name, software) != nullptr) return true;
  }
  return false;
}

}  // namespace

GameWindow::~GameWindow() {
  DestroyTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::string GameWindow::Open() {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const WindowSize size = DefaultWindowSize(usable.w, usable.h);
  window_ = SDL_CreateWindow("voxflight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return SDL_GetError();

  // The frame rate is the program's own; a renderer waiting for the monitor would impose its rate.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return SDL_GetError();

  SDL_RendererInfo info;
  const bool chosen_by_user = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!chosen_by_user && SDL_GetRendererInfo(renderer_, &info) == 0 && IsSoftwareOpenGl(info)) {
    SDL_DestroyRenderer(renderer_);
    // The window's pixels then go to the display directly, not through OpenGL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return SDL_GetError();
  }
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    renderer_name_ = info.name;
    targets_supported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    const int reported = std::min(info.max_texture_width, info.max_texture_height);
    if (reported > 0) max_texture_ = std::min(max_texture_, reported);
  }
  RecreateTextures();
  if (frame_ == nullptr) return SDL_GetError();
  return {};
}

void GameWindow::DestroyTextures() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  enlarged_ = frame_ = nullptr;
  enlarged_factor_ = 0;
}

void GameWindow::RecreateTextures() {
  DestroyTextures();
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                             kScreenHeight);
  if (frame_ != nullptr) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  output_width_ = output_height_ = 0;  // the layout is worked out again at the next present
  stale_ = true;
}

bool GameWindow::UpdateLayout() {
  int width = 0;
  int height = 0;
  if (frame_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 ||
      height <= 0) {
    return false;
  }
  if (width != output_width_ || height != output_height_) {
    presentation_ = ComputePresentation(width, height, max_texture_);
    output_width_ = width;
    output_height_ = height;
    stale_ = true;
  }
  if (targets_supported_ && enlarged_factor_ != presentation_.prescale) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_factor_ = presentation_.prescale;
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * enlarged_factor_, kScreenHeight * enlarged_factor_);
    // Without it the frame is drawn straight into the area, nearest-neighbour: uneven pixel
    // widths, but a picture.
    if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  }
  return true;
}

void GameWindow::Present(const Screen& screen) {
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return;
  if (!UpdateLayout()) return;
  if (!stale_ && frames_since_present_ < kRefreshFrames && screen.framebuffer() == shown_pixels_ &&
      screen.palette() == shown_palette_) {
    ++frames_since_present_;
    return;
  }
  shown_pixels_ = screen.framebuffer();
  shown_palette_ = screen.palette();
  stale_ = false;
  frames_since_present_ = 0;

  // The same 6-bit to 8-bit rule as the picture files, so both show the same colours.
  for (size_t i = 0; i < colours_.size(); ++i) {
    const PaletteEntry& e = screen.palette()[i];
    colours_[i] = 0xFF000000u | (uint32_t{Expand6To8(e.red)} << 16) | (uint32_t{Expand6To8(e.green)} << 8) |
                  uint32_t{Expand6To8(e.blue)};
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) {
    stale_ = true;
    return;
  }
  const uint8_t* source = screen.framebuffer().data();
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours_[*source++];
  }
  SDL_UnlockTexture(frame_);

  SDL_Texture* shown = frame_;
  if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = enlarged_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const PixelRect& a = presentation_.area;
  const SDL_Rect area{a.x, a.y, a.width, a.height};
  SDL_RenderCopy(renderer_, shown, nullptr, &area);
  SDL_RenderPresent(renderer_);
}

void GameWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

PixelRect GameWindow::PictureInWindow() const {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  const PixelRect& a = presentation_.area;
  if (output_width_ <= 0 || output_height_ <= 0 || window_width <= 0 || window_height <= 0) {
    return {0, 0, std::max(window_width, 1), std::max(window_height, 1)};
  }
  auto to_window = [](int v, int window, int output) {
    return static_cast<int>(static_cast<long long>(v) * window / output);
  };
  return {to_window(a.x, window_width, output_width_), to_window(a.y, window_height, output_height_),
          std::max(1, to_window(a.width, window_width, output_width_)),
          std::max(1, to_window(a.height, window_height, output_height_))};
}

}  // namespace voxflight::window
