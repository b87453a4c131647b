// Telling whether two of a program's file arguments name one file, so that an output never
// overwrites an input (or another output) it was not meant to.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace voxflight::files {

// A file on the command line: the option that names it, its path, and for an input the words
// that say what it is in the message ("the script it would read"); empty for an output.
struct NamedFile {
  std::string option;
  std::string path;
  std::string read_as;
};

// The file a path names: absolute, normalised, with symbolic links resolved as far as the path
// exists.
std::filesystem::path Identity(const std::string& path);

// True when `path` exists and is not a regular file (a device, a pipe, a socket): such a file is
// written straight into, never replaced, so two arguments naming it lose nothing to each other.
bool IsSpecialFile(const std::string& path);

// The first two of `files` that name the same regular (or not yet existing) file, where at least
// one of them is an output; two inputs may share a file. Returns "" or the one line saying which:
// "--state and --png are the same file out", "--record keep.txt is the recording --playback plays".
std::string FindSameFile(const std::vector<NamedFile>& files);

}  // namespace voxflight::files
