// What the window's title says: the echoed message and the hit count among the rest. No
// windowing library.
#pragma once

#include <array>
#include <string_view>

#include "frontends/common/message_echo.h"

namespace voxflight::window {

// The window's title: the program's name, then "paused", the window's own notices, the echoed
// message and the hit count (MessageEcho's text of it) when there are any; an empty part is left
// out. Kept in place, so that the frame loop never
// allocates; a part too long for it is cut.
class WindowTitle {
 public:
  // Returns true when the text differs from what it was.
  bool Set(bool paused, std::string_view notices, std::string_view message, std::string_view hits);
  const char* c_str() const { return text_.data(); }

 private:
  std::array<char, 192> text_{};
};

}  // namespace voxflight::window
