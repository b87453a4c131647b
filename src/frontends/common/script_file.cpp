// Reading script files whole, refusing ones too large to be scripts.
#include "frontends/common/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/common/script.h"

namespace voxflight::script {

// Copies a script into the caller's string in 64 KiB chunks until the end, a read error or the
// size bound; a failed open leaves `text` as it was, while a later failure leaves the chunks taken
// so far in it.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  const bool from_stdin = path == "-";
  std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = from_stdin ? "standard input" : path;
  if (file == nullptr) {
    error = "cannot read script " + name + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char chunk[65536];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    if (n > 0) {
      // Checked before appending, so `text` itself stays within the bound; exactly kMaxScriptBytes
      // is still accepted.
      if (text.size() + n > kMaxScriptBytes) {
        error = "script " + name + " is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        ok = false;
        break;
      }
      text.append(chunk, n);
    }
    if (n < sizeof chunk) {
      if (std::ferror(file)) {
        error = "cannot read script " + name + ": " + std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  if (!from_stdin) std::fclose(file);
  return ok;
}

}  // namespace voxflight::script
