// The window's sound: SDL's audio device with a short buffer, fed by the mixer that the page
// uses too. The frame loop posts each pass's events and the gain; SDL's audio thread pulls the
// mix. Without a working device the game runs silent after one line on standard error.
#pragma once

#include <SDL.h>

#include <memory>

#include "app/program.h"
#include "frontends/common/sound_bank.h"
#include "frontends/common/sound_events.h"
#include "frontends/common/sound_mixer.h"

namespace voxflight::window {

class SoundOutput {
 public:
  // Samples per callback: 10 ms at 48 kHz, a whole number of milliseconds, which SDL's
  // file-writing test driver paces by.
  static constexpr uint16_t kBufferSamples = kSoundRate / 100;

  SoundOutput() = default;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;
  ~SoundOutput();

  // Opens the audio device and starts it, silent until a gain is set; `state` is the game's
  // after start-up, which the first pass's events are read against. A failure is said once and
  // leaves the output silent.
  void Open(const GameState& state);
  bool open() const { return device_ != 0; }

  // After each pass of the game: its events against the pass before.
  void AfterPass(const GameState& state);
  // A turn of the loop in which no pass ran (a recording played to its end): the wind drops.
  void NoPass();
  // The output's gain (SoundGain), posted when it changes.
  void SetGain(float gain);

 private:
  static void Fill(void* mixer, Uint8* stream, int bytes);

  std::unique_ptr<SoundBank> bank_;
  std::unique_ptr<SoundMixer> mixer_;
  SDL_AudioDeviceID device_ = 0;
  SoundState last_;
  float gain_ = -1.0F;
};

}  // namespace voxflight::window
