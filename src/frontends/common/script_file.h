// Reading a script from a file or standard input, with a size bound.
#pragma once

#include <string>

namespace voxflight::script {

// Reads a whole script file (or standard input for "-"), at most kMaxScriptBytes; the error
// text names the file and the cause.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace voxflight::script
