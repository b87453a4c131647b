// Tests of the sound: the events a pass's state calls for, the synthesised effects, and the
// mixer that plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/sound_bank.h"
#include "frontends/common/sound_events.h"
#include "frontends/common/sound_mixer.h"
#include "frontends/common/sound_ring.h"
#include "pass_fixture.h"

namespace voxflight {
namespace {

// These must match the game's own messages letter for letter. The flight test below compares
// kRadar with the message of a running game, so a changed wording there leaves its list of
// warnings empty and fails.
constexpr std::string_view kHit = "Target terminated";
constexpr std::string_view kGround = "Warning: Ground Contact";
constexpr std::string_view kRadar = "Warning: Radar Detection";

// Builds the expected mask through SoundEvents::Add, so the cases don't depend on which bit
// belongs to which effect.
uint8_t Bits(std::initializer_list<SoundEffect> effects) {
  SoundEvents events;
  for (SoundEffect e : effects) events.Add(e);
  return events.effects;
}

// A state at rest in mode 1 with the map shown and no message.
SoundState Rest() {
  // The position is far enough from zero that the largest step in the cases, 2000 either way,
  // stays well clear of it.
  SoundState s;
  s.view_mode = 1;
  s.map_shown = 1;
  s.player_x = 50000;
  s.player_y = 50000;
  return s;
}

// Applies `change` to a copy of the resting state, so a case spells out just the fields in which
// it differs and nothing else can cause an event.
template <typename Change>
SoundState With(Change change) {
  SoundState s = Rest();
  change(s);
  return s;
}

SoundState Message(std::string_view text, int16_t timer) {
  return With([&](SoundState& s) {
    s.message = text;
    s.message_timer = timer;
  });
}

// `effects` is the complete mask, so a sound too many fails a case just as a missing one does.
// `wind` runs from 0 to 1.
struct EventCase {
  const char* name;
  SoundState before;
  SoundState after;
  uint8_t effects;
  float wind;
};

// Two rules for messages are told apart here. A hit sounds whenever its timer goes up, as from 7
// to 9, since that is a new hit. A warning sounds when it was not showing before: 4 to 9 with the
// same text is silent, 0 to 9 sounds.
TEST(SoundEventsTest, EachChangeOfStateCallsForItsSound) {
  const EventCase cases[] = {
      {"nothing changes", Rest(), Rest(), 0, 0.0F},
      {"the laser fires", Rest(), With([](SoundState& s) { s.laser_timer = 1; }), Bits({SoundEffect::kShot}), 0.0F},
      {"the laser counts down", With([](SoundState& s) { s.laser_timer = 1; }), Rest(), 0, 0.0F},
      {"a shot that hits",
       Rest(), With([](SoundState& s) {
         s.laser_timer = 1;
         s.message = kHit;
         s.message_timer = 9;
       }),
       Bits({SoundEffect::kShot, SoundEffect::kHit}), 0.0F},
      {"a hit while the last one is still shown", Message(kHit, 7), Message(kHit, 9), Bits({SoundEffect::kHit}), 0.0F},
      {"the hit message counting down", Message(kHit, 9), Message(kHit, 8), 0, 0.0F},
      {"ground contact begins", Rest(), Message(kGround, 9), Bits({SoundEffect::kGroundContact}), 0.0F},
      {"ground contact held on", Message(kGround, 9), Message(kGround, 9), 0, 0.0F},
      {"ground contact set again while still shown", Message(kGround, 4), Message(kGround, 9), 0, 0.0F},
      {"ground contact again after it has gone", Message(kGround, 0), Message(kGround, 9),
       Bits({SoundEffect::kGroundContact}), 0.0F},
      {"radar detection begins", Rest(), Message(kRadar, 9), Bits({SoundEffect::kRadarDetection}), 0.0F},
      {"radar detection held on", Message(kRadar, 9), Message(kRadar, 9), 0, 0.0F},
      {"radar detection while ground contact is shown", Message(kGround, 5), Message(kRadar, 9),
       Bits({SoundEffect::kRadarDetection}), 0.0F},
      {"a warning while a hit is shown", Message(kHit, 5), Message(kGround, 9), Bits({SoundEffect::kGroundContact}),
       0.0F},
      {"the map hidden", Rest(), With([](SoundState& s) { s.map_shown = 0; }), Bits({SoundEffect::kMapToggled}), 0.0F},
      {"the map shown", With([](SoundState& s) { s.map_shown = 0; }), Rest(), Bits({SoundEffect::kMapToggled}), 0.0F},
      {"another view mode", Rest(), With([](SoundState& s) { s.view_mode = 5; }), Bits({SoundEffect::kModeChanged}),
       0.0F},
      {"a step forward by key", Rest(), With([](SoundState& s) { s.player_y -= 2000; }), 0, 0.8F},
      {"the fastest steering forward", Rest(), With([](SoundState& s) {
         // Wind from movement is the straight-line distance over 2500: the step here is the root
         // of 1500² + 2000², which is 2500 and gives 1.0, while 2000 alone gives 0.8 and 250 gives
         // 0.1.
         s.player_x += 1500;
         s.player_y -= 2000;
       }),
       0, 1.0F},
      {"a slow drift", Rest(), With([](SoundState& s) { s.player_x += 250; }), 0, 0.1F},
      {"a turn by key", Rest(), With([](SoundState& s) { s.heading = 1770; }), 0, 1.0F},
      {"a turn across north", With([](SoundState& s) { s.heading = 1795; }), With([](SoundState& s) { s.heading = 10; }),
       0, 0.5F},
      {"moving and turning: the larger counts", Rest(), With([](SoundState& s) {
         // Turning counts as the shorter way round over 30, with 1800 units to the circle. The
         // move gives 500 / 2500 = 0.2 and the turn 12 / 30 = 0.4, so 0.4 is expected, not the
         // sum. Likewise 1795 to 10 is a turn of 15, giving 0.5.
         s.player_x += 500;
         s.heading = 12;
       }),
       0, 0.4F},
  };
  for (const EventCase& c : cases) {
    const SoundEvents events = EventsBetween(c.before, c.after);
    EXPECT_EQ(events.effects, c.effects) << c.name;
    EXPECT_NEAR(events.wind, c.wind, 1e-4) << c.name;
  }
}

// The events of a flight of the real game: a warning held on for many passes sounds once, and
// a shot that hits sounds the shot and the hit in the pass the message is set.
TEST(SoundEventsTest, AFlightSoundsEachEventInItsPass) {
  auto game = std::make_unique<Game>();
  // The seed decides where the targets stand, so the counts of turns and looks below hold for this
  // seed alone.
  StartUp(*game, 4660);
  // One entry is one pass, so an index into the script is the pass number that the expectations
  // use.
  std::vector<FrameInput> script;
  // The test's seed with 46 turns right and 91 passes of looking up puts a target under the
  // centre; the shot after them hits.
  script.insert(script.end(), 46, passes::Key('6'));
  script.insert(script.end(), 91, passes::Key('-'));
  script.push_back(passes::Key(' '));
  script.insert(script.end(), 5, passes::Idle());
  // The right button held: the horizon climbs to its highest row and the warning is set in
  // every pass after that.
  script.insert(script.end(), 150, passes::Mouse(kMouseRestX, kMouseRestY, false, true));
  script.insert(script.end(), 20, passes::Idle());
  script.push_back(passes::Key('m'));
  // The same mode key is pressed twice: the first press changes the mode and sounds, the second
  // leaves the mode as it is and must be silent.
  script.push_back(passes::Key(static_cast<uint8_t>(kViewModeKeys[2])));
  script.push_back(passes::Key(static_cast<uint8_t>(kViewModeKeys[2])));
  script.push_back(passes::Key(' '));
  struct Heard {
    size_t pass;
    uint8_t effects;
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
  std::vector<size_t> radar_set_in;
  // Taken before the first pass, so that pass too has a state to be compared with.
  SoundState before = SoundStateOf(game->state);
  for (size_t i = 0; i < script.size(); ++i) {
    ASSERT_TRUE(passes::Pass(*game, script[i]));
    const SoundState after = SoundStateOf(game->state);
    const SoundEvents events = EventsBetween(before, after);
    if (events.effects != 0) heard.push_back({i, events.effects});
    // A timer of 9 marks a pass in which the warning was set afresh; lower values are the message
    // counting down.
    if (after.message == kRadar && after.message_timer == 9) radar_set_in.push_back(i);
    // Each comparison must span exactly one pass. With an older `before`, an event would be heard
    // again in later passes.
    before = after;
  }
  // The horizon starts at row 1 and is raised 91 rows by key, so the held button reaches row
  // 200 in its 108th pass and warns from the next on.
  ASSERT_FALSE(radar_set_in.empty());
  EXPECT_GT(radar_set_in.size(), 30u) << "the warning is held on for many passes";
  const size_t last = script.size() - 1;
  // The shot follows 46 + 91 passes, counted from 0, so it is pass 137. The radar sound is
  // expected in the first pass that set the warning, taken from the run itself, and the last three
  // sounds are counted back from the script's end; pass last - 1, the repeated mode key, is absent
  // on purpose.
  const std::vector<Heard> expected = {
      {137, Bits({SoundEffect::kShot, SoundEffect::kHit})},
      {radar_set_in.front(), Bits({SoundEffect::kRadarDetection})},
      {last - 3, Bits({SoundEffect::kMapToggled})},
      {last - 2, Bits({SoundEffect::kModeChanged})},
      {last, Bits({SoundEffect::kShot})},
  };
  // A wrong count is reported without stopping, and the loop runs to the shorter list, so the
  // sounds that can be paired are still compared without reading past either end.
  EXPECT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < std::min(heard.size(), expected.size()); ++i) {
    EXPECT_EQ(heard[i].pass, expected[i].pass) << "sound " << i;
    EXPECT_EQ(heard[i].effects, expected[i].effects) << "sound " << i;
  }
}

// --- The effects -------------------------------------------------------------------------------

// The energy of `samples` at `hz` (Goertzel's single bin of the DFT).
double EnergyAt(std::span<const float> samples, double hz) {
  // The angle the tone at `hz` advances in one sample. It need not fit a whole number of cycles
  // into the span.
  const double w = 2.0 * std::numbers::pi * hz / kSoundRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0.0;
  double s2 = 0.0;
  for (float x : samples) {
    // The recurrence keeps just its last two values, so one frequency costs one pass over the
    // samples and no table.
    const double s0 = x + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // The squared magnitude, without the phase. It is not divided by the number of samples, so
  // values compare fairly within one span but not between spans of different length; the tests use
  // shares and maxima for that reason.
  return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// A rough spectrum: the energy every 25 Hz from 25 Hz to 8 kHz.
struct Spectrum {
  // The two vectors run in parallel: entry i is for 25 * (i + 1) Hz, 320 entries in all.
  std::vector<double> hz;
  std::vector<double> energy;

  // The samples are read here and not kept, so a Spectrum may be built from a temporary vector.
  explicit Spectrum(std::span<const float> samples) {
    for (double f = 25.0; f <= 8000.0; f += 25.0) {
      hz.push_back(f);
      energy.push_back(EnergyAt(samples, f));
    }
  }
  // The answer is a multiple of 25 Hz, so a tone between two steps is reported as a neighbouring
  // one; the tolerances in the tests allow for this.
  double Strongest() const {
    return hz[static_cast<size_t>(std::max_element(energy.begin(), energy.end()) - energy.begin())];
  }
  // The share of the energy at `from` Hz and above.
  double ShareAbove(double from) const {
    double above = 0.0;
    double all = 0.0;
    for (size_t i = 0; i < hz.size(); ++i) {
      all += energy[i];
      if (hz[i] >= from) above += energy[i];
    }
    return above / all;
  }
};

float Peak(std::span<const float> samples) {
  float peak = 0.0F;
  for (float v : samples) peak = std::max(peak, std::abs(v));
  return peak;
}

class SoundBankTest : public ::testing::Test {
 protected:
  // One bank serves a whole suite. SoundMixerTest inherits these hooks and the pointer, so the
  // bank is freed after one suite and built anew for the other; bank() may be used only between
  // the two hooks.
  static void SetUpTestSuite() { bank_ = new SoundBank(); }
  static void TearDownTestSuite() {
    delete bank_;
    bank_ = nullptr;
  }
  static const SoundBank& bank() { return *bank_; }
  // The mixer's wind alone at `level` for a second, after it has settled.
  static std::vector<float> Wind(float level) {
    auto mixer = std::make_unique<SoundMixer>(bank());
    // A new mixer is silent until it is given a gain, so without this the wind would measure as
    // zero at every level.
    mixer->PostGain(1.0F);
    SoundEvents events;
    events.wind = level;
    mixer->PostEvents(events);
    // Two seconds are mixed and the first is thrown away, which leaves out the fade in and the
    // wind's approach to its level.
    std::vector<float> out(kSoundRate * 2);
    mixer->Mix(out.data(), out.size());
    return {out.begin() + kSoundRate, out.end()};
  }

  static SoundBank* bank_;
};
SoundBank* SoundBankTest::bank_ = nullptr;

TEST_F(SoundBankTest, EffectsAreShortLoudEnoughAndNeverClip) {
  struct Case {
    SoundEffect effect;
    double shortest_s;
    double longest_s;
  };
  const Case cases[] = {
      {SoundEffect::kShot, 0.1, 0.25},          {SoundEffect::kHit, 0.3, 0.8},
      {SoundEffect::kGroundContact, 0.15, 0.4}, {SoundEffect::kRadarDetection, 0.15, 0.4},
      {SoundEffect::kMapToggled, 0.02, 0.1},    {SoundEffect::kModeChanged, 0.02, 0.12},
  };
  for (const Case& c : cases) {
    const std::span<const float> samples = bank().Effect(c.effect);
    const double seconds = static_cast<double>(samples.size()) / kSoundRate;
    const auto name = static_cast<int>(c.effect);
    EXPECT_GE(seconds, c.shortest_s) << name;
    EXPECT_LE(seconds, c.longest_s) << name;
    EXPECT_GE(Peak(samples), 0.2F) << name;
    EXPECT_LE(Peak(samples), 0.8F) << name;
    // Each ends in silence, so that it does not end in a click.
    EXPECT_LT(std::abs(samples.back()), 0.02F) << name;
  }
  // A shot that hits starts both in one pass: together, over the loudest wind, at full volume,
  // they stay under the output's limit.
  const std::span<const float> shot = bank().Effect(SoundEffect::kShot);
  std::vector<float> together(bank().Effect(SoundEffect::kHit).begin(), bank().Effect(SoundEffect::kHit).end());
  // Stays inside `together` because the table above has the shot last at most 0.25 s and the hit
  // at least 0.3 s.
  for (size_t i = 0; i < shot.size(); ++i) together[i] += shot[i];
  // Adding the two peaks assumes they fall on the same sample, the worst case, so the result holds
  // however the wind lines up with the effects.
  EXPECT_LT(Peak(together) + Peak(Wind(1.0F)), 1.0F);
}

TEST_F(SoundBankTest, EachEffectSoundsWhereItShould) {
  const Spectrum shot(bank().Effect(SoundEffect::kShot));
  const Spectrum hit(bank().Effect(SoundEffect::kHit));
  const Spectrum ground(bank().Effect(SoundEffect::kGroundContact));
  const Spectrum radar(bank().Effect(SoundEffect::kRadarDetection));
  const Spectrum map(bank().Effect(SoundEffect::kMapToggled));
  const Spectrum mode(bank().Effect(SoundEffect::kModeChanged));
  const std::vector<float> wind_samples = Wind(1.0F);
  const Spectrum wind(wind_samples);
  // The shot is bright, the wind dull, the hit low.
  EXPECT_GT(shot.ShareAbove(1000.0), 0.4);
  EXPECT_LT(wind.ShareAbove(1000.0), 0.1);
  EXPECT_GT(shot.ShareAbove(1000.0), 4.0 * wind.ShareAbove(1000.0));
  EXPECT_LT(hit.ShareAbove(500.0), 0.3);
  // The two warnings are told apart by pitch: one low, one high.
  EXPECT_GE(ground.Strongest(), 150.0);
  EXPECT_LE(ground.Strongest(), 230.0);
  EXPECT_NEAR(radar.Strongest(), 1500.0, 25.0);
  EXPECT_NEAR(map.Strongest(), 1800.0, 50.0);
  // The sound has two tones and either may come out strongest. On the 25 Hz grid 660 can show as
  // 650 or 675, and 990 as 975 or 1000.
  EXPECT_TRUE(std::abs(mode.Strongest() - 660.0) <= 25.0 || std::abs(mode.Strongest() - 990.0) <= 25.0)
      << mode.Strongest();
}

TEST_F(SoundBankTest, TheSameSamplesEachTime) {
  auto again = std::make_unique<SoundBank>();
  for (int e = 0; e < kSoundEffects; ++e) {
    const auto effect = static_cast<SoundEffect>(e);
    const std::span<const float> a = bank().Effect(effect);
    const std::span<const float> b = again->Effect(effect);
    // The samples must match exactly, with no tolerance, and giving both ends makes a difference
    // in length fail as well.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << e;
  }
}

TEST_F(SoundBankTest, TheWindFollowsItsLevel) {
  auto rms = [](const std::vector<float>& v) {
    double sum = 0.0;
    for (float x : v) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
  };
  EXPECT_EQ(Peak(Wind(0.0F)), 0.0F) << "standing still is silent";
  const double quiet = rms(Wind(0.25F));
  const double full = rms(Wind(1.0F));
  EXPECT_GT(quiet, 0.0);
  // The level is four times as high, and the loudness has to grow by more than twice.
  EXPECT_GT(full, 2.0 * quiet);
  EXPECT_GT(Spectrum(Wind(1.0F)).ShareAbove(300.0), Spectrum(Wind(0.25F)).ShareAbove(300.0))
      << "faster is brighter";
}

// --- The mixer ---------------------------------------------------------------------------------

class SoundMixerTest : public SoundBankTest {
 protected:
  // Also called directly by a test that needs a second, untouched mixer.
  void SetUp() override { mixer_ = std::make_unique<SoundMixer>(bank()); }
  // Moves the mixer on by `count` samples and lets it take up the commands posted so far, so the
  // order of Play, PostGain and Mix in a test is the order in time.
  std::vector<float> Mix(size_t count) {
    std::vector<float> out(count);
    mixer_->Mix(out.data(), out.size());
    return out;
  }
  void Play(SoundEffect effect) { mixer_->Post({SoundCommand::Kind::kPlay, effect, 0.0F}); }
  std::unique_ptr<SoundMixer> mixer_;
};

TEST_F(SoundMixerTest, AnEffectPlaysAsMadeAtTheGain) {
  for (const float gain : {1.0F, 0.5F}) {
    // A fresh mixer for each gain, so that the second round also fades in from silence and carries
    // no voice over.
    SetUp();
    mixer_->PostGain(gain);
    Mix(SoundMixer::kFadeSamples);  // the fade in
    Play(SoundEffect::kShot);
    const std::span<const float> shot = bank().Effect(SoundEffect::kShot);
    // The effect starts at the first sample of this mix, so out[i] lines up with shot[i]. The 100
    // extra samples show what follows its end.
    const std::vector<float> out = Mix(shot.size() + 100);
    for (size_t i = 0; i < shot.size(); i += 97) ASSERT_NEAR(out[i], shot[i] * gain, 1e-6) << gain << " " << i;
    EXPECT_EQ(Peak(std::span(out).subspan(shot.size())), 0.0F) << "the voice ends with its sound";
  }
}

TEST_F(SoundMixerTest, NothingSoundsBeforeAGain) {
  Play(SoundEffect::kShot);
  SoundEvents windy;
  windy.wind = 1.0F;
  mixer_->PostEvents(windy);
  EXPECT_EQ(Peak(Mix(4800)), 0.0F);
}

TEST_F(SoundMixerTest, AHoldFadesOutAndStopsEverySound) {
  mixer_->PostGain(1.0F);
  Mix(SoundMixer::kFadeSamples);
  Play(SoundEffect::kHit);
  Mix(2400);
  mixer_->PostGain(0.0F);
  // Exactly the length of the fade, so the mix after it has to be wholly silent.
  const std::vector<float> fading = Mix(SoundMixer::kFadeSamples);
  EXPECT_GT(Peak(std::span(fading).first(100)), 0.0F) << "fades, not cut";
  EXPECT_EQ(Peak(Mix(4800)), 0.0F) << "silent while held";
  Play(SoundEffect::kShot);  // an effect while held is not kept for later
  // Takes the shot's command off the ring while the gain is still zero. Without this mix, it would
  // still be waiting when the gain comes back.
  Mix(480);
  mixer_->PostGain(1.0F);
  // As long as the whole hit, so any remainder of it, or of the shot posted during the hold, would
  // be heard here.
  EXPECT_EQ(Peak(Mix(bank().Effect(SoundEffect::kHit).size())), 0.0F) << "the hit does not go on afterwards";
  Play(SoundEffect::kShot);
  EXPECT_GT(Peak(Mix(480)), 0.1F) << "a new sound after the hold plays";
}

TEST_F(SoundMixerTest, ManyEffectsAtOnceStayWithinTheLimit) {
  mixer_->PostGain(1.0F);
  Mix(SoundMixer::kFadeSamples);
  // Three times as many sounds as there are voices, all posted before the next mix, so later ones
  // have to push out earlier ones.
  for (int i = 0; i < 3 * SoundMixer::kVoices; ++i) Play(SoundEffect::kHit);
  const std::vector<float> out = Mix(4800);
  EXPECT_LE(Peak(out), 1.0F);
  EXPECT_GT(Peak(out), 0.9F) << "the voices are all sounding";
  // Once the first voices end, the newest sounds go on: a new sound takes the place of the
  // one furthest through.
  Mix(bank().Effect(SoundEffect::kHit).size() - 4800 - 10);
  // With 4800 samples mixed and then all but 10 of the rest, the hits are still in their voices
  // when the shot arrives, and it has to take one over.
  Play(SoundEffect::kShot);
  EXPECT_GT(Peak(Mix(2000)), 0.0F);
}

TEST_F(SoundMixerTest, AFullRingDropsCommandsAndTheMixEmptiesIt) {
  // Nothing is mixed in the meantime, so the commands pile up until Post refuses one; that refusal
  // is what ends the loop.
  int taken = 0;
  while (mixer_->Post({SoundCommand::Kind::kGain, SoundEffect::kShot, 1.0F})) ++taken;
  EXPECT_EQ(taken, 256);
  // A mix of a single sample is enough to free room: commands are taken up however few samples are
  // asked for.
  Mix(1);
  EXPECT_TRUE(mixer_->Post({SoundCommand::Kind::kGain, SoundEffect::kShot, 1.0F}));
}

TEST(SoundGainTest, VolumeUnlessOffMutedOrHeld) {
  struct Case {
    int volume;
    bool on, muted, held;
    float gain;
  };
  // Volume is a percentage held to 0..100, so 150 gives 1.0 and -5 gives 0. Each of off, muted and
  // held silences a volume of 70 by itself.
  const Case cases[] = {
      {70, true, false, false, 0.7F}, {100, true, false, false, 1.0F}, {0, true, false, false, 0.0F},
      {150, true, false, false, 1.0F}, {-5, true, false, false, 0.0F}, {70, false, false, false, 0.0F},
      {70, true, true, false, 0.0F},  {70, true, false, true, 0.0F},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SoundGain(c.volume, c.on, c.muted, c.held), c.gain)
        << c.volume << " " << c.on << " " << c.muted << " " << c.held;
  }
}

TEST(SpscRingTest, ItemsComeOutInOrderAndAFullRingRefuses) {
  // All four places are usable: the fourth push is taken and the fifth refused.
  SpscRing<int, 4> ring;
  EXPECT_FALSE(ring.Pop().has_value());
  // Each round pushes and pops five items, so the rounds begin at places 0, 1 and 2 of the four
  // and the wrap falls at a different point each time.
  for (int round = 0; round < 3; ++round) {  // across the wrap of the indices
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.Push(round * 10 + i));
    EXPECT_FALSE(ring.Push(99));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ring.Pop(), round * 10 + i);
    // Three pops have left one item, so there is room again. The refused 99 must not turn up: the
    // next items out are the fourth of the round and then this one.
    EXPECT_TRUE(ring.Push(round * 10 + 4));
    EXPECT_EQ(ring.Pop(), round * 10 + 3);
    EXPECT_EQ(ring.Pop(), round * 10 + 4);
    EXPECT_FALSE(ring.Pop().has_value());
  }
}

}  // namespace
}  // namespace voxflight
