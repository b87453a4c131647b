// A small pool of threads that share the columns of each high-resolution picture.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "render/cast_high.h"

namespace voxflight {

struct Game;
struct ViewProfile;

// The threads a host draws with unless told otherwise: the cores there are, at most 4.
int DefaultPictureThreads();

class PictureWorkers {
 public:
  // `threads` in all, the calling thread one of them (1 starts none); kept within 1..kMostThreads.
  static constexpr int kMostThreads = 16;
  explicit PictureWorkers(int threads);
  ~PictureWorkers();
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Casts the landscape of every column of the picture; returns once every column is done. The
  // columns are dealt out kColumnsATurn at a time to whichever thread asks next, so that a
  // thread slowed by its core's other work, or by a stretch of costly rays, takes fewer.
  void Cast(const ViewProfile& profile, const Game& game, int scale, uint8_t* picture);

  // Whole cache lines of every row, so that no two threads write one line.
  static constexpr int kColumnsATurn = 64;

 private:
  void Run();
  void CastTurns();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  // The job of the current round, set before the round starts under the mutex.
  HighResolutionCast cast_;
  uint8_t* picture_ = nullptr;
  int turns_ = 0;
  std::atomic<int> next_turn_{0};
  uint64_t round_ = 0;
  int busy_ = 0;
  bool stopping_ = false;
};

}  // namespace voxflight
