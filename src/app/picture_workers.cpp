// The pool: one round per picture, every worker casting its own share of the columns.
#include "app/picture_workers.h"

#include <algorithm>

#include "app/game.h"
#include "render/cast_high.h"

namespace voxflight {

namespace {

constexpr int kColumnGroup = 16;  // the caster writes columns to the picture this many at a time

}  // namespace

int DefaultPictureThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1U, 4U));
}

PictureWorkers::PictureWorkers(int threads) {
  const int count = std::clamp(threads, 1, kMostThreads) - 1;
  workers_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this, i] { Run(i + 1); });
}

PictureWorkers::~PictureWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PictureWorkers::CastShare(int index) const {
  const int width = kScreenWidth * scale_;
  const int groups = width / kColumnGroup;
  const int shares = threads();
  const int first = groups * index / shares * kColumnGroup;
  const int end = groups * (index + 1) / shares * kColumnGroup;
  if (first < end) {
    CastHighResolution(*profile_, game_->state, game_->tables, game_->world, scale_, picture_, first, end);
  }
}

void PictureWorkers::Cast(const ViewProfile& profile, const Game& game, int scale, uint8_t* picture) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    profile_ = &profile;
    game_ = &game;
    scale_ = scale;
    picture_ = picture;
    busy_ = static_cast<int>(workers_.size());
    ++round_;
  }
  start_.notify_all();
  CastShare(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void PictureWorkers::Run(int index) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
    }
    CastShare(index);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

}  // namespace voxflight
