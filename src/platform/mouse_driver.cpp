// The mouse driver's call buffer and the driver functions the game uses, as a resident driver serves them.
#include "platform/mouse_driver.h"

#include <algorithm>

namespace voxflight {

// Four comma-separated lines of 16, 16, 16 and 9 items.
const std::string_view kMouseRoutineText =
    "55,89,E5,8B,5E,0C,8B,07,50,8B,5E,0A,8B,07,50,8B\n"
    "5E,08,8B,0F,8B,5E,06,8B,17,5B,58,1E,07,CD,33,53\n"
    "8B,5E,0C,89,07,58,8B,5E,0A,89,07,8B,5E,08,89,0F\n"
    "8B,5E,06,89,17,5D,CA,08,00\n";

namespace {

// Returns -1 for a character that is no hex digit, which FillCallBuffer tests before it combines
// two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsSeparator(char c) { return c == ',' || c == '\n' || c == '\r' || c == ' ' || c == '\t'; }

}  // namespace

void MouseDriver::CreateCallBuffer() { call_buffer_.fill(32); }

std::string MouseDriver::FillCallBuffer(std::string_view text) {
  // Decoding goes to a local array, so text rejected halfway leaves call_buffer_ as it was.
  std::array<uint8_t, kMouseCallSize> decoded{};
  int count = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::string_view item = text.substr(i, end - i);
    if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) {
      return "mouse routine: item " + std::to_string(count + 1) + " is not two hexadecimal digits";
    }
    // Checked before the store, so a 58th item ends with a message instead of a write past the
    // array.
    if (count == kMouseCallSize) {
      return "mouse routine: more than " + std::to_string(kMouseCallSize) + " bytes";
    }
    // The high digit comes first: 8B gives 8 * 16 + 11 = 139.
    decoded[static_cast<size_t>(count++)] = static_cast<uint8_t>(HexDigit(item[0]) * 16 + HexDigit(item[1]));
    i = end;
  }
  if (count != kMouseCallSize) {
    return "mouse routine: " + std::to_string(count) + " bytes instead of " + std::to_string(kMouseCallSize);
  }
  call_buffer_ = decoded;
  return {};
}

void MouseDriver::SetPosition(int x, int y) {
  // std::clamp needs min <= max; the reset and range calls in MouseCall keep it so.
  x_ = std::clamp(x, x_min_, x_max_);
  y_ = std::clamp(y, y_min_, y_max_);
}

void MouseDriver::MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  switch (ax) {
    case 0:  // reset
      // Without a device only ax changes; ranges, position and cursor level stay.
      if (!present_) {
        ax = 0;
        return;
      }
      ax = -1;
      bx = 2;  // two buttons
      x_min_ = 0;
      x_max_ = 639;
      y_min_ = 0;
      y_max_ = 199;
      x_ = 320;
      y_ = 100;
      cursor_level_ = -1;
      return;
    case 1:  // show cursor
      // Stops at 0, so extra shows are not saved up, while each hide counts: after two hides from
      // 0 it takes two shows to get back.
      if (cursor_level_ < 0) ++cursor_level_;
      return;
    case 2:  // hide cursor
      --cursor_level_;
      return;
    case 3:  // position and buttons
      bx = static_cast<int16_t>(buttons_);
      // The cast loses nothing: the position stays within limits that themselves came from 16-bit
      // registers or the reset values.
      cx = static_cast<int16_t>(x_);
      dx = static_cast<int16_t>(y_);
      return;
    case 7:  // horizontal range
      // The limits may come in either order; 500 and 100 give 100..500.
      x_min_ = std::min<int>(cx, dx);
      x_max_ = std::max<int>(cx, dx);
      // Pulls a pointer left outside the new range to its nearest edge; y is already in range and
      // stays.
      SetPosition(x_, y_);
      return;
    case 8:  // vertical range
      y_min_ = std::min<int>(cx, dx);
      y_max_ = std::max<int>(cx, dx);
      SetPosition(x_, y_);
      return;
    default:  // functions the game never calls leave the registers as they are
      return;
  }
}

// ax carries the function number in and the answer out: -1 with a device present, 0 without.
int16_t MouseDriver::MouseReset() {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return ax;
}

void MouseDriver::MouseShow() {
  int16_t ax = 1, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

void MouseDriver::MouseHide() {
  int16_t ax = 2, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

MouseStatusResult MouseDriver::MouseStatus() {
  int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  MouseStatusResult r;
  // SetButtons puts the left button in bit 0 and the right in bit 1, so bx 3 gives -1 for both.
  r.left = (bx & 1) ? int16_t{-1} : int16_t{0};
  r.right = (bx & 2) ? int16_t{-1} : int16_t{0};
  r.x = cx;
  r.y = dx;
  return r;
}

void MouseDriver::MouseSetRange(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax) {
  int16_t ax = 7, bx = 0, cx = xmin, dx = xmax;
  MouseCall(ax, bx, cx, dx);
  ax = 8;
  bx = 0;
  cx = ymin;
  dx = ymax;
  MouseCall(ax, bx, cx, dx);
}

}  // namespace voxflight
