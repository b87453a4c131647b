#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace voxflight::output {
namespace {

// The named temporaries open now, for RemoveTemporaries(), which a signal handler calls: fixed
// slots of plain bytes and lock-free flags, nothing a handler could find half made. A temporary
// past the last slot is written as well, only not removed by a signal.
constexpr int kTrackedTemporaries = 32;
constexpr size_t kTrackedPathBytes = 4096;
enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };
struct TrackedTemporary {
  std::atomic<int> state{kFree};
  char path[kTrackedPathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free);
TrackedTemporary g_tracked[kTrackedTemporaries];

int Track(const std::string& path) {
  if (path.size() >= kTrackedPathBytes) return -1;
  for (int i = 0; i < kTrackedTemporaries; ++i) {
    int expected = kFree;
    if (!g_tracked[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_tracked[i].path, path.c_str(), path.size() + 1);
    g_tracked[i].state.store(kHeld);
    return i;
  }
  return -1;
}

void Untrack(int& slot) {
  if (slot >= 0) g_tracked[slot].state.store(kFree);
  slot = -1;
}

// The temporary lives in the target's own folder, so that the rename never crosses a file
// system and is atomic.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HiddenName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".";
}

// Six letters and digits that differ between calls and between processes.
std::string UniqueSuffix() {
  static std::atomic<uint64_t> counter{0};
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t v = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 30) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string out;
  for (int i = 0; i < 6; ++i, v /= 62) out += kDigits[v % 62];
  return out;
}

// An unnamed file is linked into place through its /proc entry, so /proc must be there.
bool CanLinkUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// The file a write to `path` is meant for: through every symbolic link to its target (which
// need not exist yet), so that a link is written through and stays a link. A chain too long or
// a link that cannot be read leaves the path as it is.
std::string LinkTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat about {};
    if (::lstat(path.c_str(), &about) != 0 || !S_ISLNK(about.st_mode)) return path;
    std::vector<char> target(static_cast<size_t>(about.st_size > 0 ? about.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
    std::string next(target.data(), static_cast<size_t>(n));
    if (next.front() != '/') {
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = std::move(next);
  }
  return path;
}

}  // namespace

OutputFile::OutputFile(std::string path, Temporary temporary) : path_(std::move(path)), target_(LinkTarget(path_)) {
  // A device or a pipe (/dev/stdout, /dev/full, a FIFO) is written straight into: it cannot be
  // replaced by a rename, and must not be.
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    if (S_ISDIR(existing.st_mode)) {
      Fail("cannot write", EISDIR);
      return;
    }
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot write", errno);
    return;
  }
  bool opened = false;
  if (temporary == Temporary::kUnnamedWherePossible && CanLinkUnnamedFiles()) {
    // The mode is that of an ordinary new file (the umask applies).
    fd_ = ::open(Folder(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    unnamed_ = opened = fd_ >= 0;
  }
  // No unnamed files here (or a folder that is missing or not writable, which the open then says).
  if (!opened) opened = OpenNamedTemporary();
  // A file replaced keeps its permissions.
  if (opened && exists) ::fchmod(fd_, existing.st_mode & 07777);
}

bool OutputFile::MakeUnderFreshName(const std::function<bool(const char*)>& make) {
  // The name is noted for a signal's handler before the file exists, so that no moment is left
  // in which a signal would find a file it does not know of.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = HiddenName(target_) + UniqueSuffix();
    tracked_ = Track(temporary_);
    if (make(temporary_.c_str())) return true;
    const int error = errno;
    Untrack(tracked_);
    temporary_.clear();
    if (error != EEXIST) {
      Fail("cannot write", error);
      return false;
    }
  }
  Fail("cannot write", EEXIST);
  return false;
}

bool OutputFile::OpenNamedTemporary() {
  return MakeUnderFreshName([this](const char* name) {
    // The mode of an ordinary new file: the umask applies.
    fd_ = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd_ >= 0;
  });
}

OutputFile::OutputFile(StandardOutputTag) : path_("standard output"), fd_(STDOUT_FILENO), owns_fd_(false) {}

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!ok()) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", errno);
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::LinkIntoPlace() {
  char own[40];
  std::snprintf(own, sizeof own, "/proc/self/fd/%d", fd_);
  if (::linkat(AT_FDCWD, own, AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) {
    Fail("cannot write", errno);
    return false;
  }
  // An old file is there: the new one gets a hidden name beside it and is renamed over it,
  // which replaces it in one step.
  if (!MakeUnderFreshName([&own](const char* name) {
        return ::linkat(AT_FDCWD, own, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
      })) {
    return false;
  }
  return RenameIntoPlace();
}

bool OutputFile::RenameIntoPlace() {
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail("cannot write", errno);
    return false;
  }
  Untrack(tracked_);
  temporary_.clear();
  return true;
}

bool OutputFile::Commit() {
  if (!ok()) return false;
  if (!owns_fd_) {
    fd_ = -1;
    committed_ = true;
    return true;
  }
  if (temporary_.empty() && !unnamed_) {  // a device or a pipe: nothing to sync or rename
    if (::close(std::exchange(fd_, -1)) != 0) {
      Fail("cannot write", errno);
      return false;
    }
    committed_ = true;
    return true;
  }
  if (::fsync(fd_) != 0) {
    Fail("cannot write", errno);
    return false;
  }
  if (unnamed_) {
    if (!LinkIntoPlace()) return false;
    // Synced and in place: what a close could still report concerns nothing left to write.
    ::close(std::exchange(fd_, -1));
    committed_ = true;
    return true;
  }
  if (::close(std::exchange(fd_, -1)) != 0) {
    Fail("cannot write", errno);
    return false;
  }
  if (!RenameIntoPlace()) return false;
  committed_ = true;
  return true;
}

void OutputFile::Fail(const char* what, int error_number) {
  if (error_.empty()) error_ = std::string(what) + " " + path_ + ": " + std::strerror(error_number);
  Discard();
}

void OutputFile::Discard() {
  if (fd_ >= 0 && owns_fd_) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  Untrack(tracked_);
  temporary_.clear();
}

void RemoveTemporaries() {
  for (TrackedTemporary& t : g_tracked) {
    if (t.state.load() == kHeld) ::unlink(t.path);
  }
}

std::string WriteWholeFile(const std::string& path, std::string_view contents) {
  OutputFile file(path);
  if (file.Write(contents)) file.Commit();
  return file.error();
}

}  // namespace voxflight::output
