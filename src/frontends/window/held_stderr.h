// Standard error held back for a moment, to be let through or dropped.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace voxflight::window {

// What the libraries under SDL write to standard error while SDL looks for a device, held
// back: when there is no display, the video layers each say so in their own words (a missing
// XDG_RUNTIME_DIR, a refused connection), and when there is no sound card the audio layers do,
// before the program's one line; when the device opens, what they said is let through.
class HeldStandardError {
 public:
  HeldStandardError() {
    std::fflush(stderr);
    held_ = memfd_create("voxflight-stderr", MFD_CLOEXEC);
    saved_ = held_ >= 0 ? dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) Close();
  }
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;
  ~HeldStandardError() { Release(true); }

  // Standard error back as it was; with `pass`, what was held is written to it.
  void Release(bool pass) {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    if (pass && lseek(held_, 0, SEEK_SET) == 0) {
      char buffer[4096];
      ssize_t n = 0;
      while ((n = read(held_, buffer, sizeof buffer)) > 0) {
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(n)) != n) break;
      }
    }
    Close();
  }

 private:
  void Close() {
    if (saved_ >= 0) close(saved_);
    if (held_ >= 0) close(held_);
    saved_ = held_ = -1;
  }

  int held_ = -1;
  int saved_ = -1;
};

}  // namespace voxflight::window
