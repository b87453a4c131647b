// Command-line options that both programs take, defined once.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "frontends/common/whole_number.h"

namespace voxflight::cli {

// A whole number as the command line takes it: decimal digits only (as in scripts and the
// settings file; CLI11's own integer reader would also take 0x10 or 0b1), lo..hi. Returns "" or
// why not, in the words of the settings' messages.
inline std::string CheckWholeNumberText(const std::string& text, int64_t lo, int64_t hi) {
  int64_t value = 0;
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  switch (ReadWholeNumber(text, lo, hi, value)) {
    case WholeNumberRead::kInRange: return {};
    case WholeNumberRead::kOutOfRange: return "\"" + text + "\" is out of range " + range;
    case WholeNumberRead::kNotANumber: break;
  }
  return "\"" + text + "\" is not a whole number " + range;
}

inline std::string CheckSeedText(const std::string& text) { return CheckWholeNumberText(text, 0, kLargestSeed); }

inline CLI::Validator WholeNumberIn(int64_t lo, int64_t hi) {
  return CLI::Validator([lo, hi](std::string& text) { return CheckWholeNumberText(text, lo, hi); }, "");
}

// CLI11's account of a mistake in the words of every other message: "--NAME: WHY", with the
// value in double quotes and the form it takes. `valued`: the options that take a value, so that
// one given where a value should be ("--script --png x") is said to lack it.
inline std::string Describe(const CLI::ParseError& e, const CLI::App& app,
                            const std::vector<const CLI::Option*>& valued = {}) {
  const auto needs_value = [](const CLI::Option* o) {
    return o->get_name() + ": needs a value (" + o->get_type_name() + ")";
  };
  for (const CLI::Option* o : valued) {
    for (const std::string& v : o->results()) {
      if (v.starts_with("--")) return needs_value(o);
    }
  }
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && !app.remaining().empty()) {
    return "\"" + app.remaining().front() + "\": no such option";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    const std::string name = what.substr(0, what.find(':'));
    if (const CLI::Option* o = app.get_option_no_throw(name); o != nullptr) {
      if (what.find("missing") != std::string::npos) return needs_value(o);
      if (what.find("At Most") != std::string::npos) return name + ": given more than once";
    }
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
    // "--a excludes --b"
    const size_t space = what.find(' ');
    const size_t last = what.rfind(' ');
    if (space != std::string::npos && last != space) {
      return what.substr(0, space) + ": cannot go with " + what.substr(last + 1);
    }
  }
  return what;
}

// --seed STATE: the generator's state after the start-up reseed, instead of the clock's.
inline CLI::Option* AddSeedOption(CLI::App& app, std::optional<uint32_t>& seed) {
  return app.add_option("--seed", seed, "generator state after the start-up reseed, 0.." + std::to_string(kLargestSeed) +
                                            " (default: the clock)")
      ->type_name("STATE")
      ->check(CLI::Validator(CheckSeedText, ""));
}

}  // namespace voxflight::cli
