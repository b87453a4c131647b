// The game window's command line, by CLI11.
#include "frontends/window/options.h"

#include <CLI/CLI.hpp>

#include "frontends/common/cli_options.h"
#include "frontends/window/screenshot.h"

namespace voxflight::window {
namespace {


const char* const kDescription = "voxflight: fly over the landscape and shoot the targets, in a window.";

const char* const kKeys =
    "The game's keys:\n"
    "  mouse left/right of centre   turn;  up/down of centre: fly forward/back\n"
    "  left button, +               horizon up (look down);  right button, -: horizon down\n"
    "  4 / 6, left / right arrow    turn left / right by 6 degrees\n"
    "  8 / 2, up / down arrow       step forward / back (the arrows type 4 6 8 2)\n"
    "  space                        fire at the centre of the screen\n"
    "  m                            tactical map on / off\n"
    "  x y c v X Y C V              view modes 1 to 8; the game starts in 1, every second column:\n"
    "                               y gives the full-resolution view, and Y looks the same\n"
    "                               because modes 2 and 6 draw alike\n"
    "  Escape                       end the game\n"
    "The window's keys:\n"
    "  F11, Alt+Enter               window / full screen\n"
    "  P                            pause / resume (switching away pauses too); Escape still ends\n"
    "  F2                           crosshair on / off (saved as the crosshair setting)\n"
    "  click on the picture         capture the pointer (again, after switching away)\n"
    "  F12                          save a screenshot of the frame in the pictures folder\n"
    "  closing the window           ends the game as Escape does\n"
    "A gamepad (plug it in any time):\n"
    "  left stick                   as the mouse: turn, fly forward/back\n"
    "  A / Y                        fire / tactical map\n"
    "  X / B                        previous / next view mode\n"
    "  d-pad                        4 6 8 2: turn and step, repeating while held\n"
    "  triggers (or shoulders)      the mouse buttons: horizon up / down\n"
    "  Start, twice within 2 s      end the game\n";

// Every option on `app`, stored into `options`; the settings' values into `setting_values`, one
// a row of the settings table, which must not grow while `app` lives.
void DefineOptions(CLI::App& app, Options& options, std::vector<std::string>& setting_values) {
  app.description(kDescription);
  app.footer(std::string("Settings are read from ") +
             "$XDG_CONFIG_HOME/voxflight/settings.ini (default ~/.config/voxflight/settings.ini).\n\n" + kKeys);
  app.get_formatter()->column_width(34);
  app.add_flag("--version", options.version, "print the version and end");
  app.add_flag("--no-mouse", options.no_mouse,
               "play as if no mouse driver answered: the start-up message and a line of input");
  app.add_flag("--frame-stats", options.frame_stats,
               "at the end, print the frames shown, their rate and what drawing them cost on standard error");
  app.add_option("--record", options.record, "write the run's input as a replay script")->type_name("FILE");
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
      ->check(CLI::Range(int32_t{1}, kLargestScreenshotScale).description(""));

  const std::vector<SettingRow>& rows = SettingRows();
  setting_values.assign(rows.size(), "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const SettingRow& row = rows[i];
    const std::string name = row.name;
    if (name == "seed") {
      // The programs share one --seed.
      cli::AddSeedOption(app, options.seed)->group("Settings");
      continue;
    }
    const std::string default_text = *row.default_value == '\0' ? "none" : row.default_value;
    app.add_option("--" + name, setting_values[i], std::string(row.help) + " (default " + default_text + ")")
        ->type_name(row.value_form)
        ->group("Settings")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->check(CLI::Validator(
            [&row](std::string& value) -> std::string {
              Settings scratch;
              std::string why;
              return row.parse(value, scratch, why) ? std::string() : "\"" + value + "\" is " + why;
            },
            "", ""));
  }
}

}  // namespace

std::string UsageText() {
  CLI::App app("", "voxflight");
  Options options;
  std::vector<std::string> values;
  DefineOptions(app, options, values);
  return app.help();
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  CLI::App app("", "voxflight");
  std::vector<std::string> values;
  DefineOptions(app, options, values);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    options.help = true;
    return true;
  } catch (const CLI::ExtrasError&) {
    error = "unknown argument";
    for (const std::string& extra : app.remaining()) error += " " + extra;
    return false;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  const std::vector<SettingRow>& rows = SettingRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string name = rows[i].name;
    if (name != "seed" && app.count("--" + name) > 0) options.settings.emplace_back(name, values[i]);
  }
  return true;
}

void ApplyOptions(const Options& options, Settings& settings) {
  for (const auto& [name, value] : options.settings) {
    const SettingRow* row = FindSetting(name);
    std::string why;
    if (row != nullptr) row->parse(value, settings, why);
  }
  if (options.seed) settings.seed = options.seed;
}

}  // namespace voxflight::window
