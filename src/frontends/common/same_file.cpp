/*
 * Reduces each path to one comparable identity, then checks the pairs in argument order, with an
 * empty identity standing for a special file that matches nothing.
 */
#include "frontends/common/same_file.h"

#include <sys/stat.h>

namespace voxflight::files {

namespace fs = std::filesystem;

fs::path Identity(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return fs::path(path).lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a device counts as special; a failed stat gives false,
  // keeping a not yet existing output in the comparison.
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string FindSameFile(const std::vector<NamedFile>& files) {
  std::vector<fs::path> ids;
  ids.reserve(files.size());
  for (const NamedFile& f : files) ids.push_back(IsSpecialFile(f.path) ? fs::path() : Identity(f.path));
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      // Testing ids[i] is enough: an empty ids[j] already differs from a non-empty ids[i].
      if (ids[i].empty() || ids[i] != ids[j]) continue;
      const NamedFile& a = files[i];
      const NamedFile& b = files[j];
      if (a.read_as.empty() && b.read_as.empty()) return a.option + " and " + b.option + " are the same file " + a.path;
      if (a.read_as.empty()) return a.option + " " + a.path + " is " + b.read_as;
      // Two inputs fall through and the search goes on: with inputs 0 and 1 and output 2 on one
      // file, pair 0, 2 is reported.
      if (b.read_as.empty()) return b.option + " " + b.path + " is " + a.read_as;
    }
  }
  return {};
}

}  // namespace voxflight::files
