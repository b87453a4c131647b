// The resident mouse driver as the program reaches it: the call buffer and driver functions 0..3, 7, 8.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace voxflight {

inline constexpr int kMouseCallSize = 57;

// The machine-code routine that carries a driver call, as hexadecimal text.
extern const std::string_view kMouseRoutineText;

struct MouseStatusResult {
  int16_t left = 0;   // -1 pressed, 0 released
  int16_t right = 0;  // -1 pressed, 0 released
  int16_t x = 0;
  int16_t y = 0;
};

class MouseDriver {
 public:
  // A buffer of 57 blanks, made before the screen is touched.
  void CreateCallBuffer();
  // Decodes the routine text into the buffer, before the driver is reset. Returns an empty string on
  // success, otherwise a message saying why the text is not a 57-byte routine.
  std::string FillCallBuffer(std::string_view routine_text);
  const std::array<uint8_t, kMouseCallSize>& call_buffer() const { return call_buffer_; }

  // One driver call with four in-out registers, as through the routine in the buffer.
  void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

  int16_t MouseReset();
  void MouseShow();
  void MouseHide();
  MouseStatusResult MouseStatus();
  void MouseSetRange(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax);

  // --- The pointing device, as the platform backend feeds it. ---
  void set_present(bool present) { present_ = present; }
  bool present() const { return present_; }
  // Puts the pointer at a position of the virtual screen, clamped to the ranges.
  void SetPosition(int x, int y);
  // Moves the pointer by whole virtual pixels, clamped to the ranges. The sums are formed in
  // 64 bits, so a delta of any size only pins the pointer to an edge.
  void MoveBy(int dx, int dy) {
    SetPosition(static_cast<int>(std::clamp<int64_t>(int64_t{x_} + dx, x_min_, x_max_)),
                static_cast<int>(std::clamp<int64_t>(int64_t{y_} + dy, y_min_, y_max_)));
  }
  void SetButtons(bool left, bool right) { buttons_ = (left ? 1 : 0) | (right ? 2 : 0); }

  int x() const { return x_; }
  int y() const { return y_; }
  int x_min() const { return x_min_; }
  int x_max() const { return x_max_; }
  int y_min() const { return y_min_; }
  int y_max() const { return y_max_; }
  // The driver's cursor counter: 0 shown, below 0 hidden.
  int cursor_level() const { return cursor_level_; }

 private:
  std::array<uint8_t, kMouseCallSize> call_buffer_{};
  bool present_ = true;
  int x_ = 320;
  int y_ = 100;
  int x_min_ = 0;
  int x_max_ = 639;
  int y_min_ = 0;
  int y_max_ = 199;
  int buttons_ = 0;
  int cursor_level_ = -1;
};

}  // namespace voxflight
