#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace voxflight::output {
namespace {

// The temporary lives in the target's own folder, so that the rename never crosses a file
// system and is atomic.
std::string TemporaryTemplate(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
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

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(LinkTarget(path_)) {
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
  std::string name = TemporaryTemplate(target_);
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  fd_ = mkstemp(buffer.data());
  if (fd_ < 0) {
    Fail("cannot write", errno);
    return;
  }
  temporary_.assign(buffer.data());
  // mkstemp makes the file private; a file replaced keeps its permissions, a new one gets those an
  // ordinary new file would.
  if (exists) {
    fchmod(fd_, existing.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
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

bool OutputFile::Commit() {
  if (!ok()) return false;
  if (!owns_fd_) {
    fd_ = -1;
    committed_ = true;
    return true;
  }
  if (temporary_.empty()) {  // a device or a pipe: nothing to sync or rename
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
  if (::close(std::exchange(fd_, -1)) != 0) {
    Fail("cannot write", errno);
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail("cannot write", errno);
    return false;
  }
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
  temporary_.clear();
}

std::string WriteWholeFile(const std::string& path, std::string_view contents) {
  OutputFile file(path);
  if (file.Write(contents)) file.Commit();
  return file.error();
}

}  // namespace voxflight::output
