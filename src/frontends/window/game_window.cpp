// The window, the choice of how to draw into it, and both ways of drawing the enlarged frame.
#include "frontends/window/game_window.h"

#include <algorithm>
#include <cstring>

#include "frontends/window/window_layout.h"

namespace voxflight::window {
namespace {

// Even an unchanged picture is shown again this often, in case a system lost the window's
// contents without saying so.
constexpr int kRefreshFrames = 35;

// OpenGL that the processor draws (no graphics hardware, or a virtual display).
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

bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  return (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0 ||
         IsSoftwareOpenGl(info);
}

bool IsByteChannel(uint32_t mask, int shift) { return shift % 8 == 0 && mask == (0xFFu << shift); }

// The scaler writes 32-bit pixels with 8-bit channels on byte boundaries, in any order.
bool LayoutOf(const SDL_PixelFormat& format, PixelLayout& layout) {
  if (format.BytesPerPixel != 4 || !IsByteChannel(format.Rmask, format.Rshift) ||
      !IsByteChannel(format.Gmask, format.Gshift) || !IsByteChannel(format.Bmask, format.Bshift) ||
      (format.Amask != 0 && !IsByteChannel(format.Amask, format.Ashift))) {
    return false;
  }
  layout = {format.Rshift, format.Gshift, format.Bshift, format.Amask};
  return true;
}

void FillRect(SDL_Surface* surface, const PixelRect& r, uint32_t colour) {
  if (r.width <= 0 || r.height <= 0) return;
  const SDL_Rect rect{r.x, r.y, r.width, r.height};
  SDL_FillRect(surface, &rect, colour);
}

void FillRect(SDL_Renderer* renderer, const PixelRect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  const SDL_Rect rect{r.x, r.y, r.width, r.height};
  SDL_RenderFillRect(renderer, &rect);
}

}  // namespace

GameWindow::~GameWindow() {
  DestroyTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::string GameWindow::Open(const WindowSetup& setup, PresentPath path) {
  scaling_ = setup.scaling;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const WindowSize size = setup.size ? *setup.size : DefaultWindowSize(usable.w, usable.h);
  window_ = SDL_CreateWindow("voxflight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return SDL_GetError();
  std::string error = OpenPresenter(path);
  if (error.empty() && setup.fullscreen) ToggleFullscreen();
  return error;
}

std::string GameWindow::OpenPresenter(PresentPath path) {

  // The frame rate is the program's own; a renderer waiting for the monitor would impose its rate.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (path == PresentPath::kAuto && SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) path = PresentPath::kRenderer;
  if (path == PresentPath::kAuto) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ != nullptr && !DrawsInSoftware(renderer_)) return FinishRenderer();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    path = PresentPath::kSurface;
  }
  if (path == PresentPath::kSurface && AttachSurface()) return {};
  return OpenRenderer(path == PresentPath::kRenderer);
}

bool GameWindow::AttachSurface() {
  // SDL would otherwise hand the window's pixels to the display through an OpenGL texture,
  // which without graphics hardware costs more than the drawing itself.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  PixelLayout layout;
  if (surface == nullptr || surface->format == nullptr || !LayoutOf(*surface->format, layout)) return false;
  surface_path_ = true;
  renderer_name_ = "surface";
  surface_ = nullptr;  // the layout is worked out at the first present
  return true;
}

std::string GameWindow::OpenRenderer(bool accelerated) {
  surface_path_ = false;
  surface_ = nullptr;
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen != nullptr && SDL_strcasecmp(chosen, "software") == 0) {
    // SDL's software renderer draws into the window's pixels, which must then not go to the
    // display through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (accelerated) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return SDL_GetError();
    SDL_RendererInfo info;
    if (chosen != nullptr || SDL_GetRendererInfo(renderer_, &info) != 0 || !IsSoftwareOpenGl(info)) {
      return FinishRenderer();
    }
    SDL_DestroyRenderer(renderer_);
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return SDL_GetError();
  return FinishRenderer();
}

std::string GameWindow::FinishRenderer() {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    renderer_name_ = info.name;
    targets_supported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    const int reported = std::min(info.max_texture_width, info.max_texture_height);
    if (reported > 0) max_texture_ = std::min(max_texture_, reported);
  }
  palette_.SetLayout({16, 8, 0, 0xFF000000u});  // the textures' ARGB8888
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
  stale_ = true;
  picture_current_ = false;
  if (surface_path_) {
    surface_ = nullptr;  // taken again, bars and all
    return;
  }
  DestroyTextures();
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                             kScreenHeight);
  if (frame_ != nullptr) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  output_width_ = output_height_ = 0;  // the layout is worked out again at the next present
}

void GameWindow::SetCrosshair(bool shown) {
  if (shown == crosshair_) return;
  crosshair_ = shown;
  // Drawn again whole, so that a crosshair turned off leaves the picture under it.
  stale_ = true;
  picture_current_ = false;
}

void GameWindow::SetLayout(int width, int height) {
  presentation_ = LayOutPicture(width, height, scaling_, max_texture_);
  crosshair_bars_ = CrosshairFor(presentation_.area);
  output_width_ = width;
  output_height_ = height;
  stale_ = true;
}

bool GameWindow::UpdateSurfaceLayout() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return false;
  if (surface == surface_ && surface->pixels == surface_pixels_ && surface->pitch == surface_pitch_ &&
      surface->w == output_width_ && surface->h == output_height_) {
    return true;
  }
  PixelLayout layout;
  if (surface->format == nullptr || !LayoutOf(*surface->format, layout)) {
    // A layout the scaler cannot write (not 8-bit channels in 32-bit pixels); a renderer can.
    if (!OpenRenderer(false).empty()) return false;
    return UpdateRendererLayout();
  }
  surface_ = surface;
  surface_pixels_ = surface->pixels;
  surface_pitch_ = surface->pitch;
  SetLayout(surface->w, surface->h);
  scaler_.SetSize(presentation_.area.width, presentation_.area.height);
  update_rects_.reserve(static_cast<size_t>(presentation_.area.height));
  palette_.SetLayout(layout);
  bars_painted_ = false;
  picture_current_ = false;
  return true;
}

bool GameWindow::UpdateRendererLayout() {
  int width = 0;
  int height = 0;
  if (frame_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 ||
      height <= 0) {
    return false;
  }
  if (width != output_width_ || height != output_height_) SetLayout(width, height);
  // Whole multiples need no pre-scale: the frame, nearest-neighbour, is already exact.
  if (targets_supported_ && scaling_ == Scaling::kSmooth && enlarged_factor_ != presentation_.prescale) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_factor_ = presentation_.prescale;
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * enlarged_factor_, kScreenHeight * enlarged_factor_);
    // Without it the frame is drawn straight into the area, nearest-neighbour: uneven pixel
    // widths, but a picture.
    if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    picture_current_ = false;
  }
  return true;
}

bool GameWindow::Present(const Screen& screen) {
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return false;
  if (!(surface_path_ ? UpdateSurfaceLayout() : UpdateRendererLayout())) return false;
  // Row by row, so that only the rows that changed are drawn again: while the player holds
  // still, only the targets and their map dots move.
  const bool redraw_all = palette_.Update(screen.palette()) || !picture_current_;
  bool any_changed = false;
  const uint8_t* row = screen.framebuffer().data();
  uint8_t* shown = shown_pixels_.data();
  for (size_t y = 0; y < kScreenHeight; ++y, row += kScreenWidth, shown += kScreenWidth) {
    const bool differs = std::memcmp(row, shown, kScreenWidth) != 0;
    if (differs) std::memcpy(shown, row, kScreenWidth);
    changed_rows_[y] = redraw_all || differs;
    any_changed = any_changed || changed_rows_[y];
  }
  if (!any_changed && !stale_ && frames_since_present_ < kRefreshFrames) {
    ++frames_since_present_;
    return false;
  }
  frames_since_present_ = 0;
  return surface_path_ ? PresentToSurface(any_changed) : PresentWithRenderer(any_changed);
}

bool GameWindow::PresentToSurface(bool any_changed) {
  // The changed rows go up alone; the whole window when it was exposed, is new, or is shown
  // again unchanged.
  const bool whole = stale_ || !bars_painted_ || !any_changed;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
    picture_current_ = false;
    return false;
  }
  if (!bars_painted_) {
    // New pixels have every row marked changed (picture_current_ was false).
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    bars_painted_ = true;
  }
  const PixelRect& a = presentation_.area;
  update_rects_.clear();
  if (any_changed) {
    uint8_t* origin = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(a.y) * surface_->pitch +
                      static_cast<ptrdiff_t>(a.x) * 4;
    scaler_.Draw(shown_pixels_.data(), palette_.pixels(), changed_rows_, origin, surface_->pitch);
    for (const FrameScaler::RowSpan& rows : scaler_.drawn_rows()) {
      update_rects_.push_back({a.x, a.y + rows.first, a.width, rows.count});
    }
  }
  picture_current_ = true;
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  // Over the rows just drawn; elsewhere it is still there from before.
  if (crosshair_ && any_changed) {
    const uint32_t dark = SDL_MapRGB(surface_->format, 0, 0, 0);
    const uint32_t light = SDL_MapRGB(surface_->format, 255, 255, 255);
    for (const PixelRect& r : crosshair_bars_.dark) FillRect(surface_, r, dark);
    for (const PixelRect& r : crosshair_bars_.light) FillRect(surface_, r, light);
  }
  int result = 0;
  if (whole) {
    result = SDL_UpdateWindowSurface(window_);
  } else if (!update_rects_.empty()) {  // a picture smaller than the frame may skip a changed row
    result = SDL_UpdateWindowSurfaceRects(window_, update_rects_.data(), static_cast<int>(update_rects_.size()));
  }
  stale_ = result != 0;
  return true;
}

bool GameWindow::PresentWithRenderer(bool any_changed) {
  if (any_changed) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) {
      picture_current_ = false;
      return false;
    }
    const auto& colours = palette_.pixels();
    const uint8_t* source = shown_pixels_.data();
    for (int y = 0; y < kScreenHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[*source++];
    }
    SDL_UnlockTexture(frame_);
    picture_current_ = true;
  }
  stale_ = false;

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
  if (crosshair_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const PixelRect& r : crosshair_bars_.dark) FillRect(renderer_, r);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    for (const PixelRect& r : crosshair_bars_.light) FillRect(renderer_, r);
  }
  SDL_RenderPresent(renderer_);
  return true;
}

void GameWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // With no window manager to carry out fullscreen, the window never changed size, and SDL,
  // hearing nothing back, would go on taking it for the size of the display: the picture would
  // be laid out for a window it is not in. Saying the size again puts SDL right; under a window
  // manager it is the size the window gets back anyway.
  if (full && windowed_width_ > 0 && windowed_height_ > 0) {
    SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
  }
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
