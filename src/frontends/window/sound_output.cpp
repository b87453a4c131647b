// The window's sound through SDL.
#include "frontends/window/sound_output.h"

#include <cstdio>

#include "frontends/window/held_stderr.h"

namespace voxflight::window {

// Turns the game's state after each pass into sound events for a mixer that SDL's callback drains
// through Fill. The device is closed first because its callback holds a bare pointer to the mixer,
// and a non-null bank_ means the audio subsystem was started and must be quit.
SoundOutput::~SoundOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (bank_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::Open(const GameState& state) {
  last_ = SoundStateOf(state);
  bank_ = std::make_unique<SoundBank>();
  HeldStandardError held;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    held.Release(false);
    std::fprintf(stderr, "voxflight: sound: %s; playing without sound\n", SDL_GetError());
    bank_.reset();
    return;
  }
  mixer_ = std::make_unique<SoundMixer>(*bank_);
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kSoundRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = Fill;
  wanted.userdata = mixer_.get();
  // SDL converts to whatever the device takes, so the mixer always makes the same samples.
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  // The bank stays here, unlike after a failed init, so that the destructor still quits the
  // subsystem.
  if (device_ == 0) {
    held.Release(false);
    std::fprintf(stderr, "voxflight: sound: %s; playing without sound\n", SDL_GetError());
    mixer_.reset();
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

void SoundOutput::Fill(void* mixer, Uint8* stream, int bytes) {
  // SDL counts bytes: 1920 of them are 480 mono float samples.
  static_cast<SoundMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
}

void SoundOutput::AfterPass(const GameState& state) {
  const SoundState now = SoundStateOf(state);
  if (mixer_) mixer_->PostEvents(EventsBetween(last_, now));
  // Kept up to date even without a mixer, so each comparison spans one pass.
  last_ = now;
}

void SoundOutput::NoPass() {
  if (mixer_) mixer_->PostEvents(SoundEvents{});
}

void SoundOutput::SetGain(float gain) {
  // gain_ starts at -1, so a first gain of 0 is still posted.
  if (gain == gain_ || !mixer_) return;
  gain_ = gain;
  mixer_->PostGain(gain);
}

}  // namespace voxflight::window
