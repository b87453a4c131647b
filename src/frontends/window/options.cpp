// The game window's command line, by CLI11.
#include "frontends/window/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "frontends/common/cli_options.h"
#include "frontends/common/gamepad.h"
#include "frontends/window/files/screenshot.h"

namespace voxflight::window {
namespace {


// Builds a single CLI11 definition that serves both the help text and the parsing, so the two
// agree on what exists. UsageText runs it over throwaway variables and only renders it.
// ParseOptions runs it over the arguments, then copies the settings that were given into
// options.settings as name and text pairs. ApplyOptions turns those texts into values in a
// Settings already loaded from the file, so it has to run after that load. The definition holds
// references to the caller's variables, which must outlive the app.
const char* const kDescription = "voxflight: fly over the landscape and shoot the targets, in a window.";

// The keys' part of --help, with the keys as `settings` binds them.
std::string KeysText(const Settings& settings) {
  std::string text =
      "The game's keys (as bound: a key-NAME setting in the file moves one):\n"
      "  mouse left/right of centre   turn;  up/down of centre: fly forward/back\n"
      "  left / right button          horizon up / down\n"
      "  arrows                       turn left / right by 6 degrees, step forward / back\n"
      "  Escape                       end the game\n";
  const auto line = [&text, &settings](const keys::ActionRow& row) {
    std::string key = keys::KeyName(settings.keys[row.action]);
    // Pads short names to 28 columns and never cuts a longer one: a 2-letter name gets 26 spaces,
    // a 30-letter one stays whole and pushes its help text right.
    key.resize(std::max<size_t>(key.size(), 28), ' ');
    text += "  " + key + " " + row.help + "  (key-" + row.name + ")\n";
  };
  for (const keys::ActionRow& row : keys::ActionRows()) {
    if (!row.host()) line(row);
  }
  text +=
      "  The game starts in view mode 1, every second column; mode 2 gives the full-resolution\n"
      "  view, and mode 6 looks the same because modes 2 and 6 draw alike.\n"
      "The window's keys:\n";
  for (const keys::ActionRow& row : keys::ActionRows()) {
    if (row.host()) line(row);
  }
  text +=
      "  Pause: switching away pauses too, and Escape still ends; the crosshair key's choice is\n"
      "  saved as the crosshair setting.\n"
      "  click on the picture         capture the pointer (again, after switching away)\n"
      "  closing the window           ends the game as Escape does\n"
      "A gamepad (plug it in any time):\n"
      "  left stick                   as the mouse: turn, fly forward/back\n"
      "  A / Y                        fire / tactical map\n"
      "  X / B                        previous / next view mode\n"
      "  d-pad                        turn and step, repeating while held\n"
      "  triggers (or shoulders)      the mouse buttons: horizon up / down\n";
  static_assert(StartConfirmation::kWindowMs % 1000 == 0, "the help names whole seconds");
  const std::string start = "Start, twice within " + std::to_string(StartConfirmation::kWindowMs / 1000) + " s";
  // The literal rows start their text at column 31, which is 2 spaces plus these 29. With a
  // one-digit number of seconds `start` has 23 characters and gets 6 spaces. It must not exceed
  // 29, since the subtraction is unsigned.
  text += "  " + start + std::string(29 - start.size(), ' ') + "end the game\n";
  return text;
}

// Every option on `app`, stored into `options`; the settings' values into `setting_values`, one
// a row of the settings table, which must not grow while `app` lives.
void DefineOptions(CLI::App& app, Options& options, std::vector<std::string>& setting_values,
                   const Settings& settings = Settings()) {
  app.description(kDescription);
  app.footer(std::string("Settings are read from ") +
             "$XDG_CONFIG_HOME/voxflight/settings.ini (default ~/.config/voxflight/settings.ini).\n\n" +
             KeysText(settings));
  app.get_formatter()->column_width(34);
  app.add_flag("--version", options.version, "print the version and end");
  app.add_flag("--no-mouse", options.no_mouse,
               "play as if no mouse driver answered: the start-up message and a line of input");
  app.add_flag("--frame-stats", options.frame_stats,
               "at the end, print the frames shown, their rate and what drawing them cost on standard error");
  app.add_flag("--challenge", options.challenge,
               "fly a round of two minutes in the world of the day (or --seed's) for a score; the round is recorded "
               "and the best rounds are kept in the data folder");
  // Both ends of the range are accepted. The validator's own description is emptied because the
  // help text already states the range.
  app.add_option("--round-seconds", options.round_seconds,
                 "the round's length in seconds, 1 to 600 (default 120); only rounds of 120 go into the best rounds")
      ->type_name("N")
      ->check(CLI::Range(int32_t{1}, int32_t{600}).description(""));
  app.add_option("--record", options.record, "write the run's input as a replay script")->type_name("FILE");
  // Kept for the positional below to exclude: both write options.playback, so giving both is an
  // error instead of one replacing the other.
  CLI::Option* playback =
      app.add_option("--playback", options.playback, "take the input from a replay script instead of the devices")
          ->type_name("FILE");
  // A file manager opens a recording with the file alone: "voxflight FILE" plays it back.
  app.add_option("recording", options.playback, "a recording to play back, as --playback FILE")
      ->type_name("FILE")
      ->excludes(playback);
  app.add_option("--state", options.state, "write the game's state after every frame pass, one JSON line each")
      ->type_name("FILE");
  app.add_option("--screenshot-scale", options.screenshot_scale,
                 "F12's screenshot: 1, the exact 320x200 frame; N up to " + std::to_string(kLargestScreenshotScale) +
                     ", the 4:3 picture at 320N x 240N with sharp pixels (default 1)")
      ->type_name("N")
      ->check(cli::WholeNumberIn(1, kLargestScreenshotScale));

  const std::vector<SettingRow>& rows = SettingRows();
  // Sized once, before any element is bound, because each add_option keeps a reference to its
  // element. Key and seed rows leave their slot empty, so that index i means the same row here and
  // in ParseOptions.
  setting_values.assign(rows.size(), "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const SettingRow& row = rows[i];
    const std::string name = row.name;
    // Keys are bound in the settings file only, where a clash can be told with its line.
    if (row.kind == settings::Kind::kKey) continue;
    // The seed goes to options.seed and not to setting_values, so ParseOptions skips this name and
    // ApplyOptions sets it separately.
    if (name == "seed") {
      // The programs share one --seed.
      cli::AddSeedOption(app, options.seed)->group("Settings");
      continue;
    }
    const std::string default_text = *row.default_value == '\0' ? "none" : row.default_value;
    // With TakeLast a setting given twice keeps its second value; CLI11 would otherwise reject the
    // repeat.
    app.add_option("--" + name, setting_values[i], std::string(row.help) + " (default " + default_text + ")")
        ->type_name(row.value_form)
        ->group("Settings")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(CLI::Validator(
            [&row](std::string& value) -> std::string {
              // Parse needs a Settings to write to, and only its verdict matters here, so the
              // result is dropped. An empty string tells CLI11 that the value passed; otherwise
              // `why` completes the message.
              Settings scratch;
              std::string why;
              return row.Parse(value, scratch, why) ? std::string() : "\"" + value + "\" is " + why;
            },
            "", ""));
  }
}

}  // namespace

// `settings` affects only the key names in the footer; the defaults shown beside the options come
// from the table.
std::string UsageText(const Settings& settings) {
  CLI::App app("", "voxflight");
  Options options;
  std::vector<std::string> values;
  DefineOptions(app, options, values, settings);
  return app.help();
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  CLI::App app("", "voxflight");
  std::vector<std::string> values;
  DefineOptions(app, options, values);
  // A copy is needed in any case, as CLI11's parse changes the vector it is given.
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so this handler has to come first. Help counts as
    // success, and options.settings is left unfilled.
    options.help = true;
    return true;
  } catch (const CLI::ParseError& e) {
    error = cli::Describe(e, app);
    return false;
  }
  const std::vector<SettingRow>& rows = SettingRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string name = rows[i].name;
    // The count separates a setting that was given from one left at its default, so the file's
    // value survives the latter. The key test must precede app.count, which throws for an option
    // that was never defined.
    if (name != "seed" && rows[i].kind != settings::Kind::kKey && app.count("--" + name) > 0) options.settings.emplace_back(name, values[i]);
  }
  return true;
}

void ApplyOptions(const Options& options, Settings& settings) {
  for (const auto& [name, value] : options.settings) {
    const SettingRow* row = FindSetting(name);
    std::string why;
    // `why` goes unread because ParseOptions let through only values this same parser accepts.
    if (row != nullptr) row->Parse(value, settings, why);
  }
  // Tests presence, not value: --seed 0 still replaces the file's seed, and no --seed leaves it
  // alone.
  if (options.seed) settings.seed = options.seed;
}

}  // namespace voxflight::window
