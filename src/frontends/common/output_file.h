// Files that are written whole or not at all.
//
// Every file a host writes (pictures, state logs, dumps, recordings, screenshots, settings)
// goes to a temporary file in the folder it is meant for; each write and the close are checked,
// and only a file that was written completely is put into place. A failure at any point
// removes the temporary, so the path holds either the old file, no file, or the whole new one.
// A symbolic link is written through (its target is replaced, the link stays), and a file
// replaced keeps its permissions.
//
// Where the file system can (O_TMPFILE: ext4, xfs, btrfs, tmpfs), the temporary has no name
// until it is linked into place, so that not even a process killed outright leaves one behind.
// Elsewhere it is a hidden ".NAME.XXXXXX" beside the target, and RemoveTemporaries() lets a
// signal handler take those away.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace voxflight::output {

class OutputFile {
 public:
  // How the temporary is made: unnamed where the file system allows, else named; or named
  // always (the way every file system allows, so that it can be tested anywhere).
  enum class Temporary { kUnnamedWherePossible, kNamed };

  // Creates the temporary beside `path`. On failure ok() is false and error() says why.
  explicit OutputFile(std::string path, Temporary temporary = Temporary::kUnnamedWherePossible);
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
  // Whether the temporary has a name in the folder (false for an unnamed one and for a device).
  bool has_named_temporary() const { return !temporary_.empty(); }
  // One line naming the file and the reason, e.g. "cannot write out.png: No space left on
  // device"; empty while all is well.
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void Fail(const char* what, int error_number);
  void Discard();
  // Gives the temporary a fresh hidden name beside the path for `make` to create the file under
  // (false with errno set when it cannot); tries again while a name is taken. False, and the
  // failure said, on any other error.
  bool MakeUnderFreshName(const std::function<bool(const char*)>& make);
  bool OpenNamedTemporary();
  bool LinkIntoPlace();
  // Renames the named temporary over the path, which replaces an old file in one step.
  bool RenameIntoPlace();

  std::string path_;
  std::string target_;     // path_ through its symbolic links: what is written
  std::string temporary_;  // a named temporary's path
  int tracked_ = -1;       // its slot among the temporaries a signal removes
  int fd_ = -1;
  bool owns_fd_ = true;  // false for standard output, which stays open
  bool unnamed_ = false;  // the temporary is an unnamed file, linked into place at Commit
  bool committed_ = false;
  std::string error_;
};

// Removes every named temporary that is open now, in any thread. Async-signal-safe: for a
// handler of a signal that ends the process.
void RemoveTemporaries();

// The whole of `contents` into `path`, whole or not at all; returns "" or the error line.
std::string WriteWholeFile(const std::string& path, std::string_view contents);

}  // namespace voxflight::output
