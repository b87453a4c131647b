// The window, the choice of how to draw into it, and the picture's layout in it.
#include "frontends/window/video/game_window.h"

#include <algorithm>
#include <cstdio>

#include "frontends/window/video/x11_window.h"

namespace voxflight::window {

GameWindow::~GameWindow() {
  presenter_.reset();  // a renderer goes before its window
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::string GameWindow::Open(const WindowSetup& setup, PresentPath path) {
  scaling_ = setup.scaling;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  WindowSize size = DefaultWindowSize(usable.w, usable.h);
  if (setup.size) {
    const WindowFit fit = FitWindowSize(*setup.size, {usable.w, usable.h});
    if (!fit.note.empty()) std::fprintf(stderr, "voxflight: %s\n", fit.note.c_str());
    size = fit.size;
  }
  // Centred in the usable area, so that a window as large as that area is wholly on the screen.
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (usable.w > 0 && usable.h > 0) {
    x = usable.x + (usable.w - size.width) / 2;
    y = usable.y + (usable.h - size.height) / 2;
  }
  // Hidden until a way of drawing is chosen: trying a renderer may make the window anew, and
  // the player would see one window close and another open.
  window_ = SDL_CreateWindow("voxflight", x, y, size.width, size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return SDL_GetError();
  // The frame rate is the program's own; a renderer waiting for the monitor would impose its rate.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  driver_chosen_ = chosen != nullptr;
  if (chosen != nullptr && SDL_strcasecmp(chosen, "software") == 0) {
    // SDL's software renderer draws into the window's pixels, which must then not go to the
    // display through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  std::string error = OpenDrawer(DrawerChoices(path, driver_chosen_));
  if (!error.empty()) return error;
  // On top, with the keyboard: without a window manager, or under one that does not hand a
  // new window the keyboard, nothing else would, and the game would see no key and could not
  // hold the pointer until the player found out to click. Only now: trying a renderer may
  // have made the window anew, and the keyboard would have gone with the old one.
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
  SizeChanged();
  if (setup.fullscreen) ToggleFullscreen();
  return {};
}

std::string GameWindow::OpenDrawer(const std::vector<DrawerChoice>& choices) {
  presenter_.reset();
  std::string error = "no way of drawing into the window";
  for (const DrawerChoice& choice : choices) {
    if (choice.drawer == Drawer::kWindowPixels || choice.drawer == Drawer::kSoftwareRenderer) {
      // SDL would otherwise hand the window's pixels to the display through an OpenGL texture,
      // which without graphics hardware costs more than the drawing itself.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (choice.drawer == Drawer::kWindowPixels) {
      presenter_ = MakeSurfacePresenter(window_);
      if (presenter_ != nullptr) break;
      continue;
    }
    DrawerTraits traits;
    SDL_Renderer* renderer = MakeRenderer(window_, choice.drawer, traits);
    if (renderer == nullptr) {
      error = SDL_GetError();
      continue;
    }
    if (!Accepts(choice, traits)) {
      SDL_DestroyRenderer(renderer);
      continue;
    }
    presenter_ = MakeRendererPresenter(renderer);
    if (presenter_ != nullptr) break;
    error = SDL_GetError();
  }
  drawable_ = output_ = {};  // laid out again at the next present
  stale_ = true;
  return presenter_ != nullptr ? std::string() : error;
}

WindowSize GameWindow::WindowPoints() const {
  WindowSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  return size;
}

void GameWindow::RecreateTextures() {
  stale_ = true;
  if (presenter_) presenter_->Lost();
}

void GameWindow::SetCrosshair(bool shown) {
  if (shown == crosshair_) return;
  crosshair_ = shown;
  // Drawn again whole, so that a crosshair turned off leaves the picture under it.
  RecreateTextures();
}

void GameWindow::SizeChanged() {
  stale_ = true;
  if (presenter_) presenter_->Resized();
  displayed_ = DisplayedSize(window_);
}

bool GameWindow::Present(const Screen& screen, const PictureView& picture) {
  if (presenter_ == nullptr || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    return false;
  }
  bool fresh = false;
  std::optional<WindowSize> target = presenter_->Target(fresh);
  if (!target && presenter_->unusable()) {
    // The window's pixels took a layout the scaler cannot write; a renderer can.
    std::vector<DrawerChoice> renderers = DrawerChoices(PresentPath::kSurface, driver_chosen_);
    renderers.erase(renderers.begin());
    if (!OpenDrawer(renderers).empty()) return false;
    target = presenter_->Target(fresh);
  }
  if (!target) return false;
  // Laid out for what the display shows of the pixels, which is less than SDL draws into when
  // it took a change of size for done that never happened.
  const WindowSize visible = VisibleOutput(*target, WindowPoints(), displayed_);
  if (fresh || visible != output_ || *target != drawable_) {
    drawable_ = *target;
    output_ = visible;
    layout_ = LayOutPicture(output_.width, output_.height, scaling_, presenter_->max_texture());
    presenter_->SetLayout(layout_, scaling_);
    crosshair_bars_ = CrosshairFor(layout_.area);
    stale_ = true;
  }
  presenter_->set_crosshair(crosshair_ ? &crosshair_bars_ : nullptr);
  overlay_.SetArea(layout_.area);
  // What was drawn over the picture must not stay under a new overlay, nor be blended twice.
  if (overlay_.Compose(scene_, screen.palette()) || overlay_.translucent()) {
    presenter_->RedrawWhole();
    stale_ = true;
  }
  presenter_->set_overlay(overlay_.empty() ? nullptr : &overlay_);
  if (showing_high_ != picture.high()) {
    // What is drawn into holds the other picture: every pixel of this one is drawn anew.
    showing_high_ = picture.high();
    RecreateTextures();
    return Present(screen, picture);
  }
  const bool redraw_all = presenter_->NeedsWholeFrame(screen.palette());
  const bool any_changed = changes_.Take(screen.framebuffer(), redraw_all);
  if (picture.high()) {
    const bool changed = redraw_all || picture.fresh;
    if (!changes_.Due(changed, stale_)) return false;
    const Presenter::Shown shown = presenter_->ShowPicture(picture, changed, stale_);
    stale_ = shown.stale;
    return shown.shown;
  }
  if (!changes_.Due(any_changed, stale_)) return false;
  const Presenter::Shown shown = presenter_->Show(changes_, any_changed, stale_);
  stale_ = shown.stale;
  return shown.shown;
}

void GameWindow::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  const FullscreenMove move = NextFullscreenMove(fullscreen, covering_, HasWindowManager(window_));
  if (move == FullscreenMove::kEnter || move == FullscreenMove::kCoverDisplay) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  switch (move) {
    case FullscreenMove::kEnter:
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    case FullscreenMove::kLeave:
      SDL_SetWindowFullscreen(window_, 0);
      // Where full screen was never carried out, SDL, hearing nothing back, would go on taking
      // the window for the size of the display. Saying the size again puts SDL right; under a
      // window manager it is the size the window gets back anyway.
      if (windowed_.w > 0 && windowed_.h > 0) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      break;
    case FullscreenMove::kCoverDisplay: {
      SDL_Rect display{0, 0, 0, 0};
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) break;
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      covering_ = true;
      break;
    }
    case FullscreenMove::kUncoverDisplay:
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      covering_ = false;
      break;
  }
  SizeChanged();
}

bool GameWindow::fullscreen() const {
  return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

PixelRect GameWindow::PictureInWindow() const { return OutputToWindow(layout_.area, drawable_, WindowPoints()); }

}  // namespace voxflight::window
