// A small pool of threads that share the columns of each high-resolution picture.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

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

  // Casts the landscape of every column of the picture, each thread a run of whole 16-column
  // groups; returns once every column is done.
  void Cast(const ViewProfile& profile, const Game& game, int scale, uint8_t* picture);

 private:
  void Run(int index);
  void CastShare(int index) const;

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  // The job of the current round, set under the mutex before it starts.
  const ViewProfile* profile_ = nullptr;
  const Game* game_ = nullptr;
  int scale_ = 1;
  uint8_t* picture_ = nullptr;
  uint64_t round_ = 0;
  int busy_ = 0;
  bool stopping_ = false;
};

}  // namespace voxflight
