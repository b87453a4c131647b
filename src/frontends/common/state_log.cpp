// Writing the state log with nlohmann-json, keys in a fixed order, compact, one object a line.
#include "frontends/common/state_log.h"

#include <nlohmann/json.hpp>

namespace voxflight::state_log {

std::string Line(int64_t frame, const Game& game) {
  const GameState& s = game.state;
  // Every number is written as an integer, flags (map_shown) as 0 or 1.
  auto number = [](auto v) { return static_cast<int64_t>(v); };
  nlohmann::ordered_json line;
  line["frame"] = frame;
  line["player_x"] = number(s.player_x);
  line["player_y"] = number(s.player_y);
  line["heading"] = number(s.heading);
  line["vertical_offset"] = number(s.vertical_offset);
  line["view_mode"] = number(s.view_mode);
  line["map_shown"] = number(s.map_shown);
  line["laser_timer"] = number(s.laser_timer);
  line["seen_target"] = number(s.seen_target);
  line["message"] = s.message;
  line["message_timer"] = number(s.message_timer);
  line["map_dot_x"] = number(s.map_dot_x);
  line["map_dot_y"] = number(s.map_dot_y);
  nlohmann::ordered_json targets = nlohmann::ordered_json::array();
  // Before start-up has placed them there are no targets to show.
  if (game.phase != Phase::kLoaded) {
    for (int i = 0; i <= s.last_target; ++i) {
      const Target& t = game.world.targets.targets[static_cast<size_t>(i)];
      targets.push_back({number(t.x), number(t.y), number(t.dx), number(t.dy)});
    }
  }
  line["targets"] = std::move(targets);
  line["rng"] = number(game.rng.state());
  // The messages are the program's own ASCII texts; anything else would be replaced, not thrown.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace voxflight::state_log
