// The pool: one round per picture, every thread taking turns of columns until none are left.
#include "app/picture_workers.h"

#include <algorithm>

#include "app/game.h"

namespace voxflight {

// Shares the casting of one picture between the calling thread and the pool's own. Cast fills in
// the job's fields, then raises round_ under the mutex to wake the threads; each one, the caller
// included, draws turn numbers from one atomic counter until they run out. The job's fields are
// shared, so one Cast must return before the next begins.
static_assert(PictureWorkers::kColumnsATurn % HighResolutionCast::kColumnGroup == 0 &&
              kScreenWidth % PictureWorkers::kColumnsATurn == 0);

int DefaultPictureThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1U, 4U));
}

PictureWorkers::PictureWorkers(int threads) {
  const int count = std::clamp(threads, 1, kMostThreads) - 1;
  workers_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Run(); });
}

PictureWorkers::~PictureWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PictureWorkers::CastTurns() {
  for (;;) {
    // Relaxed order is enough, as the counter only has to give each thread a different number; the
    // mutex publishes the job itself.
    const int turn = next_turn_.fetch_add(1, std::memory_order_relaxed);
    if (turn >= turns_) return;
    const int first = turn * kColumnsATurn;
    cast_.Columns(picture_, first, std::min(first + kColumnsATurn, cast_.width()));
  }
}

void PictureWorkers::Cast(const ViewProfile& profile, const Game& game, int scale, uint8_t* picture) {
  cast_.Prepare(profile, game.state, game.tables, game.world, scale);
  picture_ = picture;
  // Rounded up: a width of 640 gives (640 + 63) / 64 = 10 turns.
  turns_ = (cast_.width() + kColumnsATurn - 1) / kColumnsATurn;
  next_turn_.store(0, std::memory_order_relaxed);
  if (workers_.empty()) {
    cast_.Columns(picture, 0, cast_.width());
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    busy_ = static_cast<int>(workers_.size());
    ++round_;
  }
  start_.notify_all();
  CastTurns();
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits for late wakers too, even with no turns left: they still read turns_ and next_turn_,
  // which the next Cast overwrites.
  done_.wait(lock, [this] { return busy_ == 0; });
}

void PictureWorkers::Run() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
    }
    CastTurns();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

}  // namespace voxflight
