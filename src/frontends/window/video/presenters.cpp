// Drawing the enlarged frame into the window's pixels, or with a renderer.
#include "frontends/window/video/presenters.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "frontends/window/video/x11_window.h"

namespace voxflight::window {
namespace {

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

bool IsByteChannel(uint32_t mask, int shift) { return shift % 8 == 0 && mask == (0xFFu << shift); }

// The scaler writes 32-bit pixels with 8-bit channels on byte boundaries, in any order.
bool LayoutOf(const SDL_PixelFormat* format, PixelLayout& layout) {
  if (format == nullptr || format->BytesPerPixel != 4 || !IsByteChannel(format->Rmask, format->Rshift) ||
      !IsByteChannel(format->Gmask, format->Gshift) || !IsByteChannel(format->Bmask, format->Bshift) ||
      (format->Amask != 0 && !IsByteChannel(format->Amask, format->Ashift))) {
    return false;
  }
  layout = {format->Rshift, format->Gshift, format->Bshift, format->Amask};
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

// One layer over the window's pixels: filled where opaque, else each pixel mixed with the colour.
void DrawLayer(SDL_Surface* surface, const OverlayLayer& layer) {
  const SDL_PixelFormat* f = surface->format;
  if (layer.alpha == 255) {
    const uint32_t colour = SDL_MapRGB(f, layer.red, layer.green, layer.blue);
    for (const PixelRect& r : layer.rects) FillRect(surface, r, colour);
    return;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const uint32_t a = layer.alpha;
  const uint32_t keep = 255 - a;
  auto mix = [&](uint32_t pixel, int shift, uint32_t c) {
    const uint32_t under = (pixel >> shift) & 0xFFu;
    return ((under * keep + c * a + 127) / 255) << shift;
  };
  const uint32_t channels = (0xFFu << f->Rshift) | (0xFFu << f->Gshift) | (0xFFu << f->Bshift);
  for (const PixelRect& r : layer.rects) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = r.x; x < r.x + r.width; ++x) {
        const uint32_t p = row[x];
        row[x] = (p & ~channels) | mix(p, f->Rshift, layer.red) | mix(p, f->Gshift, layer.green) |
                 mix(p, f->Bshift, layer.blue);
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void DrawLayer(SDL_Renderer* renderer, const OverlayLayer& layer) {
  SDL_SetRenderDrawBlendMode(renderer, layer.alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, layer.red, layer.green, layer.blue, layer.alpha);
  for (const PixelRect& r : layer.rects) FillRect(renderer, r);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// The processor scales the frame into the window's pixels: its own, shared with the X server
// where the display has them (`image`), else SDL's. Either are made anew when the window
// changes size, so they are asked for at every present and compared with the ones drawn into
// last, and taken anew on every size event.
class SurfacePresenter final : public Presenter {
 public:
  SurfacePresenter(SDL_Window* window, std::unique_ptr<SharedWindowImage> image)
      : window_(window), image_(std::move(image)) {}

  const char* name() const override { return image_ != nullptr ? "x11-shm" : "surface"; }
  bool draws_into_surface() const override { return true; }
  bool unusable() const override { return unusable_; }
  int max_texture() const override { return kNoTextureLimit; }

  std::optional<WindowSize> Target(bool& fresh) override {
    SDL_Surface* surface = nullptr;
    if (image_ != nullptr) {
      WindowSize size;
      SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
      surface = image_->SurfaceFor(size);
    } else {
      surface = SDL_GetWindowSurface(window_);
    }
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return std::nullopt;
    if (surface != surface_ || surface->pixels != pixels_ || surface->pitch != pitch_ || surface->w != width_ ||
        surface->h != height_) {
      PixelLayout layout;
      if (!LayoutOf(surface->format, layout)) {
        unusable_ = true;
        return std::nullopt;
      }
      surface_ = surface;
      pixels_ = surface->pixels;
      pitch_ = surface->pitch;
      width_ = surface->w;
      height_ = surface->h;
      palette_.SetLayout(layout);
      fresh = true;
    }
    return WindowSize{width_, height_};
  }

  void SetLayout(const Presentation& layout, Scaling /*scaling*/) override {
    // Whole factors need nothing of their own: the scaler mixes no pixels where every frame
    // pixel's edges fall on output pixels' edges.
    area_ = layout.area;
    scaler_.SetSize(area_.width, area_.height);
    update_rects_.reserve(static_cast<size_t>(area_.height));
    bars_painted_ = false;
    picture_current_ = false;
    // Made with the layout, like the rest of the storage, never while drawing a frame.
    row_fill_.reset();
    if (area_.height >= kRepeatedRowsFrom * kScreenHeight) {
      row_fill_ = ServerRowFill::Make(window_, area_.x, area_.y, area_.width, image_.get());
    }
    pixels_behind_ = false;
    drawn_here_.assign(static_cast<size_t>(area_.height), false);
  }

  bool NeedsWholeFrame(const Screen::Palette& palette) override {
    return palette_.Update(palette) || !picture_current_;
  }

  Shown Show(const FrameChanges& frame, bool any_changed, bool stale) override {
    // The changed rows go up alone; the whole window when it was exposed, is new, or is shown
    // again unchanged.
    const bool whole = stale || !bars_painted_ || !any_changed;
    if (image_ != nullptr) image_->BeforeWriting();
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
      picture_current_ = false;
      return {false, stale};
    }
    if (!bars_painted_) {
      // New pixels have every row marked changed (picture_current_ was false).
      SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
      bars_painted_ = true;
    }
    update_rects_.clear();
    // Rows the server filled are missing from the pixels: before the pixels are shown again
    // whole, or drawn row by row, every row is drawn into them again.
    const bool repeat = any_changed && !whole && RowsRepeated(frame.changed_rows());
    const bool drawn = any_changed || pixels_behind_;
    if (drawn) {
      uint8_t* origin = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(area_.y) * surface_->pitch +
                        static_cast<ptrdiff_t>(area_.x) * 4;
      if (repeat) {
        scaler_.DrawRepeating(frame.pixels().data(), palette_.pixels(), frame.changed_rows(), origin, surface_->pitch,
                              *row_fill_, drawn_here_);
      } else {
        scaler_.Draw(frame.pixels().data(), palette_.pixels(), pixels_behind_ ? kEveryRow : frame.changed_rows(), origin,
                     surface_->pitch);
      }
      pixels_behind_ = repeat;
      for (const FrameScaler::RowSpan& rows : scaler_.drawn_rows()) {
        update_rects_.push_back({area_.x, area_.y + rows.first, area_.width, rows.count});
      }
    }
    picture_current_ = true;
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    // The crosshair over the rows just drawn (elsewhere it is still there from before); the
    // overlay over every row (a change of it has had the whole picture drawn again under it).
    DrawOverPicture(drawn);
    int result = 0;
    if (whole) {
      result = ShowWhole();
    } else if (!update_rects_.empty()) {  // a picture smaller than the frame may skip a changed row
      result = image_ != nullptr
                   ? (image_->Show(update_rects_.data(), static_cast<int>(update_rects_.size())) ? 0 : -1)
                   : SDL_UpdateWindowSurfaceRects(window_, update_rects_.data(), static_cast<int>(update_rects_.size()));
    }
    // SDL waits for the server after its own rows; without any, the fills are waited for here,
    // so that the next frame does not write rows the server has still to read.
    if (repeat && update_rects_.empty()) row_fill_->Finish();
    return {true, result != 0};
  }

  Shown ShowPicture(const PictureView& picture, bool changed, bool stale) override {
    if (image_ != nullptr) image_->BeforeWriting();
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return {false, stale};
    if (!bars_painted_) {
      SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
      bars_painted_ = true;
      changed = true;
    }
    if (changed) {
      uint8_t* origin = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(area_.y) * surface_->pitch +
                        static_cast<ptrdiff_t>(area_.x) * 4;
      picture_scaler_.SetSize(kScreenWidth * picture.scale, kScreenHeight * picture.scale, area_.width, area_.height);
      picture_scaler_.Draw(picture.pixels, palette_.pixels(), origin, surface_->pitch);
    }
    // The pixels hold the picture last taken; the window has them drawn again whole before it
    // shows the frame there again.
    if (changed) picture_current_ = true;
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    DrawOverPicture(changed);
    return {true, ShowWhole() != 0};
  }

  void RedrawWhole() override { picture_current_ = false; }

  void Lost() override {
    row_fill_.reset();
    surface_ = nullptr;  // taken again, bars and all
    picture_current_ = false;
  }
  // SDL makes new pixels on every size event, even one for the size the window already had,
  // and new pixels may well lie where the old ones were: comparing them with the old would
  // take blank pixels for the picture.
  void Resized() override { Lost(); }

 private:
  int ShowWhole() {
    if (image_ == nullptr) return SDL_UpdateWindowSurface(window_);
    return image_->Show(nullptr, 0) ? 0 : -1;
  }

  // The crosshair, when the picture under it was drawn again, and the overlay.
  void DrawOverPicture(bool crosshair) {
    if (crosshair_ != nullptr && crosshair) {
      const uint32_t dark = SDL_MapRGB(surface_->format, 0, 0, 0);
      const uint32_t light = SDL_MapRGB(surface_->format, 255, 255, 255);
      for (const PixelRect& r : crosshair_->dark) FillRect(surface_, r, dark);
      for (const PixelRect& r : crosshair_->light) FillRect(surface_, r, light);
    }
    if (overlay_ != nullptr) {
      for (const OverlayLayer& layer : overlay_->layers()) DrawLayer(surface_, layer);
    }
  }

  // The processor's scaling has no texture to fit in.
  static constexpr int kNoTextureLimit = 1 << 30;
  // The server fills the rows that repeat a source row where a source row spans this many
  // picture rows or more, and half the frame's rows changed: below that the requests cost the
  // server more than the rows written once save (bench/README.md, the window at the exact
  // picture).
  static constexpr int kRepeatedRowsFrom = 5;
  static constexpr int kChangedRowsFrom = kScreenHeight / 2;
  static constexpr std::array<bool, kScreenHeight> kEveryRow = [] {
    std::array<bool, kScreenHeight> rows{};
    rows.fill(true);
    return rows;
  }();

  // Whether this frame's repeated rows go to the server, with drawn_here_ set to the picture
  // rows the crosshair covers (drawn into the pixels, the crosshair over them).
  bool RowsRepeated(const std::array<bool, kScreenHeight>& changed_rows) {
    if (overlay_ != nullptr || row_fill_ == nullptr) return false;
    if (std::count(changed_rows.begin(), changed_rows.end(), true) < kChangedRowsFrom) return false;
    std::fill(drawn_here_.begin(), drawn_here_.end(), false);
    if (crosshair_ != nullptr) {
      for (const auto* bars : {&crosshair_->dark, &crosshair_->light}) {
        for (const PixelRect& r : *bars) {
          const int first = std::max(r.y - area_.y, 0);
          const int end = std::min(r.y + r.height - area_.y, area_.height);
          for (int y = first; y < end; ++y) drawn_here_[static_cast<size_t>(y)] = true;
        }
      }
    }
    return true;
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  void* pixels_ = nullptr;
  int pitch_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool unusable_ = false;
  PixelRect area_;
  PaletteCache palette_;
  FrameScaler scaler_;
  PictureScaler picture_scaler_;
  std::vector<SDL_Rect> update_rects_;  // room for one a picture row, taken with the layout
  std::unique_ptr<SharedWindowImage> image_;  // the pixels, where the display shares them
  std::unique_ptr<ServerRowFill> row_fill_;  // for the layout, where the display can; before image_ goes
  bool pixels_behind_ = false;   // the server filled rows that the pixels do not hold
  std::vector<bool> drawn_here_;  // picture rows drawn into the pixels, whatever repeats
  bool bars_painted_ = false;
  bool picture_current_ = false;  // the pixels hold the frame last taken
};

// A renderer draws the frame, then the frame times the pre-scale, nearest-neighbour, drawn
// smoothly into the picture's area. With whole scaling the pre-scale is 1 and the frame is
// drawn straight into the area, nearest-neighbour, which whole factors keep exact.
class RendererPresenter final : public Presenter {
 public:
  explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      name_ = info.name;
      targets_supported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
      const int reported = std::min(info.max_texture_width, info.max_texture_height);
      if (reported > 0) max_texture_ = std::min(max_texture_, reported);
    }
    palette_.SetLayout({16, 8, 0, 0xFF000000u});  // the textures' ARGB8888
    Lost();
  }
  ~RendererPresenter() override {
    DestroyTextures();
    SDL_DestroyRenderer(renderer_);
  }
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  bool ready() const { return frame_ != nullptr; }
  const char* name() const override { return name_; }
  bool draws_into_surface() const override { return false; }
  int max_texture() const override { return max_texture_; }

  std::optional<WindowSize> Target(bool& fresh) override {
    int width = 0;
    int height = 0;
    if (frame_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 ||
        height <= 0) {
      return std::nullopt;
    }
    fresh = fresh || lost_;
    lost_ = false;
    return WindowSize{width, height};
  }

  void SetLayout(const Presentation& layout, Scaling scaling) override {
    area_ = layout.area;
    const int factor = scaling == Scaling::kSmooth ? layout.prescale : 0;  // 0: the frame itself
    if (targets_supported_ && factor != enlarged_factor_) {
      if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
      enlarged_ = nullptr;
      enlarged_factor_ = factor;
      if (factor > 0) {
        enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      kScreenWidth * factor, kScreenHeight * factor);
        // Without it the frame is drawn straight into the area, nearest-neighbour: uneven
        // pixel widths, but a picture.
        if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
      }
      picture_current_ = false;
    }
  }

  bool NeedsWholeFrame(const Screen::Palette& palette) override {
    return palette_.Update(palette) || !picture_current_;
  }

  Shown Show(const FrameChanges& frame, bool any_changed, bool stale) override {
    if (any_changed) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(frame_, nullptr, &pixels, &pitch) != 0) {
        picture_current_ = false;
        return {false, stale};
      }
      const auto& colours = palette_.pixels();
      const uint8_t* source = frame.pixels().data();
      for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[*source++];
      }
      SDL_UnlockTexture(frame_);
      picture_current_ = true;
    }
    SDL_Texture* shown = frame_;
    if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      shown = enlarged_;
    }
    return PresentTexture(shown);
  }

  Shown ShowPicture(const PictureView& picture, bool changed, bool stale) override {
    if (picture.scale != picture_scale_) {
      if (picture_ != nullptr) SDL_DestroyTexture(picture_);
      picture_scale_ = picture.scale;
      // Made when the scale changes, not at every frame.
      picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth * picture.scale, kScreenHeight * picture.scale);
      if (picture_ == nullptr) {
        picture_scale_ = 0;
        return {false, stale};
      }
      SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
      changed = true;
    }
    if (changed) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return {false, stale};
      const int width = kScreenWidth * picture.scale;
      const int height = kScreenHeight * picture.scale;
      for (int y = 0; y < height; ++y) {
        FramePixels(picture.pixels + static_cast<ptrdiff_t>(y) * width, palette_.pixels(),
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch),
                    static_cast<size_t>(width));
      }
      SDL_UnlockTexture(picture_);
    }
    if (changed) picture_current_ = true;
    return PresentTexture(picture_);
  }

  void Lost() override {
    picture_current_ = false;
    lost_ = true;
    DestroyTextures();
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
    if (frame_ != nullptr) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  }

 private:
  // The shown texture in the picture's area over black, the crosshair and the overlay over it.
  Shown PresentTexture(SDL_Texture* shown) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect area{area_.x, area_.y, area_.width, area_.height};
    SDL_RenderCopy(renderer_, shown, nullptr, &area);
    if (crosshair_ != nullptr) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      for (const PixelRect& r : crosshair_->dark) FillRect(renderer_, r);
      SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
      for (const PixelRect& r : crosshair_->light) FillRect(renderer_, r);
    }
    if (overlay_ != nullptr) {
      for (const OverlayLayer& layer : overlay_->layers()) DrawLayer(renderer_, layer);
    }
    SDL_RenderPresent(renderer_);
    return {true, false};
  }

  void DestroyTextures() {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    if (frame_ != nullptr) SDL_DestroyTexture(frame_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    enlarged_ = frame_ = picture_ = nullptr;
    enlarged_factor_ = 0;
    picture_scale_ = 0;
  }

  SDL_Renderer* renderer_;
  const char* name_ = "";
  bool targets_supported_ = false;
  int max_texture_ = 4096;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;
  int enlarged_factor_ = 0;
  SDL_Texture* picture_ = nullptr;  // the high-resolution picture, at picture_scale_
  int picture_scale_ = 0;
  PixelRect area_;
  PaletteCache palette_;
  bool lost_ = true;
  bool picture_current_ = false;  // the frame texture holds the frame last taken
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
  // Without SDL's pixels being asked for: they would be made, and kept, for nothing.
  if (std::unique_ptr<SharedWindowImage> image = SharedWindowImage::Make(window)) {
    return std::make_unique<SurfacePresenter>(window, std::move(image));
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  PixelLayout layout;
  if (surface == nullptr || !LayoutOf(surface->format, layout)) return nullptr;
  return std::make_unique<SurfacePresenter>(window, nullptr);
}

SDL_Renderer* MakeRenderer(SDL_Window* window, Drawer drawer, DrawerTraits& traits) {
  uint32_t flags = 0;
  if (drawer == Drawer::kHardwareRenderer) flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (drawer == Drawer::kSoftwareRenderer) flags = SDL_RENDERER_SOFTWARE;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer == nullptr) return nullptr;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) {
    traits = {true, false, true};
  } else {
    traits.software_gl = IsSoftwareOpenGl(info);
    traits.software =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::strcmp(info.name, "software") == 0 || traits.software_gl;
  }
  return renderer;
}

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Renderer* renderer) {
  auto presenter = std::make_unique<RendererPresenter>(renderer);
  if (!presenter->ready()) return nullptr;
  return presenter;
}

}  // namespace voxflight::window
