// How a 320x200 frame is put on a modern display: a whole-number pre-scale with nearest-neighbour
// pixels, then a 4:3 letterboxed area of the output, as the picture looked on a 4:3 monitor.
// Shared by the window and the browser backends; no platform code here.
#pragma once

namespace voxflight {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The part of `r` inside `area`; an empty rectangle when they do not overlap.
PixelRect Intersect(const PixelRect& r, const PixelRect& area);

struct Presentation {
  int prescale = 1;  // the 320x200 frame is first enlarged by this whole factor, nearest-neighbour
  PixelRect area;    // where the enlarged frame is drawn, smoothly scaled, centred in the output
};

// The largest 4:3 rectangle within `width` x `height` (each at least 1), centred; the odd pixel
// left over goes right or down.
PixelRect FitFourByThree(int width, int height);

// For an output of `width` x `height` pixels. The pre-scale is the smallest whole factor whose
// enlarged frame covers the 4:3 area on both axes, so the final scaling only shrinks and the
// pixel edges stay crisp; it never makes a texture wider or taller than `max_texture`.
Presentation ComputePresentation(int width, int height, int max_texture = 4096);

// Turns pointer motion in output pixels into whole steps of the mouse driver's virtual screen:
// moving across the picture's width spans the horizontal range, across its height the vertical
// one. Remainders are kept, so slow motion is not lost.
class MotionScaler {
 public:
  // Returns the whole virtual steps for this motion; `span` is the driver's range width
  // (x_max - x_min + 1) and `extent` the picture's size on that axis in output pixels.
  int Scale(int motion, int span, int extent);
  void Reset() { remainder_ = 0; }

 private:
  long long remainder_ = 0;
};

}  // namespace voxflight
