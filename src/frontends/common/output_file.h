// Files that are written whole or not at all.
//
// Every file a host writes (pictures, state logs, dumps, recordings, screenshots, settings)
// goes to a temporary file in the folder it is meant for; each write and the close are checked,
// and only a file that was written completely is renamed into place. A failure at any point
// removes the temporary, so the path holds either the old file, no file, or the whole new one.
// A symbolic link is written through (its target is replaced, the link stays), and a file
// replaced keeps its permissions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace voxflight::output {

class OutputFile {
 public:
  // Creates the temporary beside `path`. On failure ok() is false and error() says why.
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary unless Commit() succeeded.
  ~OutputFile();

  // Standard output, for the one output a command line may send there ("-"):
  // OutputFile(OutputFile::kStandardOutput). A pipe cannot take back what it was given, so this
  // is the one output that is not all-or-nothing; every write is still checked, and path() (in
  // messages) is "standard output".
  struct StandardOutputTag {
    explicit StandardOutputTag() = default;
  };
  static constexpr StandardOutputTag kStandardOutput{};
  explicit OutputFile(StandardOutputTag);

  // Appends bytes. After the first failure every later call fails too and writes nothing.
  bool Write(const void* data, size_t size);
  bool Write(std::string_view text) { return Write(text.data(), text.size()); }
  // Flushes to the disk, closes and renames into place. False (and the temporary removed) when
  // anything failed, now or earlier.
  bool Commit();

  bool ok() const { return error_.empty(); }
  // One line naming the file and the reason, e.g. "cannot write out.png: No space left on
  // device"; empty while all is well.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void Fail(const char* what, int error_number);
  void Discard();

  std::string path_;
  std::string target_;  // path_ through its symbolic links: what is written
  std::string temporary_;
  int fd_ = -1;
  bool owns_fd_ = true;  // false for standard output, which stays open
  bool committed_ = false;
  std::string error_;
};

// The whole of `contents` into `path`, whole or not at all; returns "" or the error line.
std::string WriteWholeFile(const std::string& path, std::string_view contents);

}  // namespace voxflight::output
