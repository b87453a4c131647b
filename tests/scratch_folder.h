// A test's own folder on disk, and reading back a file the code under test wrote.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace voxflight::fixture {

// A fresh, empty folder under the temporary folder (TMPDIR, else /tmp), made by mkdtemp so that
// tests running at the same time never share one; removed with everything in it when the
// object goes. When it cannot be made the constructor throws, and gtest fails the test with the
// message instead of letting it write somewhere else.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view tag = "scratch") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("voxflight-" + std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as text.
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole file, byte for byte; a file that cannot be opened fails the test and reads as "".
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path.string();
    return {};
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace voxflight::fixture
