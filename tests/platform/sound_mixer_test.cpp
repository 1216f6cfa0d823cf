// The sound mixer's arithmetic, driven by calling its audio callback on a buffer as SDL's audio thread does:
// sums and clipping, volume, voices freed at a sound's end, pausing; and the shipped click converted to the
// mixing format and rendered as the device would hear it.
#include "platform/system/sound_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/sound_check.h"

namespace bg::test {
namespace {

/// The next `frames` stereo frames of `mixer`'s output, through its audio callback.
std::vector<int16_t> render(SoundMixer& mixer, size_t frames) {
  std::vector<int16_t> out(frames * kMixChannels, int16_t{0x5a5a});  // garbage the callback must overwrite
  SoundMixer::callback(&mixer, reinterpret_cast<Uint8*>(out.data()), static_cast<int>(out.size() * sizeof(int16_t)));
  return out;
}

/// A sound of `frames` stereo frames all at `value`.
MixSamples constant(size_t frames, int16_t value) { return MixSamples(frames * kMixChannels, value); }

TEST(SoundMixer, OverlappingSoundsSumAndClipOnce) {
  struct Case {
    std::vector<int16_t> levels;  // one constant sound each, all started together
    int16_t heard;
  } cases[] = {
      {{1000}, 1000},
      {{1000, -3000}, -2000},
      {{20000, 20000}, 32767},
      {{-20000, -20000}, -32768},
      {{30000, 30000, -30000}, 30000},  // clipped after the sum, not after each addition
      {{}, 0},
  };
  for (const Case& c : cases) {
    SoundMixer mixer;
    std::vector<MixSamples> sounds;
    sounds.reserve(c.levels.size());
    for (int16_t level : c.levels) {
      sounds.push_back(constant(64, level));
      ASSERT_TRUE(mixer.start(&sounds.back()));
    }
    for (int16_t s : render(mixer, 64)) ASSERT_EQ(s, c.heard) << ::testing::PrintToString(c.levels);
  }
}

TEST(SoundMixer, ALaterSoundAddsFromWhereItStarts) {
  SoundMixer mixer;
  MixSamples first = constant(100, 1000), second = constant(100, 200);
  ASSERT_TRUE(mixer.start(&first));
  std::vector<int16_t> before = render(mixer, 30);
  ASSERT_TRUE(mixer.start(&second));
  std::vector<int16_t> after = render(mixer, 200);
  for (int16_t s : before) ASSERT_EQ(s, 1000);
  for (size_t f = 0; f < 200; ++f) {
    const int16_t want = f < 70 ? 1200 : f < 100 ? 200 : 0;
    ASSERT_EQ(after[f * 2], want) << "frame " << f;
    ASSERT_EQ(after[f * 2 + 1], want) << "frame " << f;
  }
}

TEST(SoundMixer, VolumeScalesEachSound) {
  struct Case {
    int volume;
    int16_t level, heard;
  } cases[] = {
      {SoundMixer::kFullVolume, 12000, 12000},
      {SoundMixer::kFullVolume / 2, 12000, 6000},
      {SoundMixer::kFullVolume / 2, -12000, -6000},
      {0, 12000, 0},
      {SoundMixer::kFullVolume * 4, 12000, 12000},  // never louder than the file
      {-5, 12000, 0},
  };
  for (const Case& c : cases) {
    SoundMixer mixer;
    MixSamples sound = constant(16, c.level), loud = constant(16, 1000);
    ASSERT_TRUE(mixer.start(&sound, c.volume));
    ASSERT_TRUE(mixer.start(&loud));
    for (int16_t s : render(mixer, 16)) ASSERT_EQ(s, c.heard + 1000) << "volume " << c.volume;
  }
}

TEST(SoundMixer, ASoundThatEndsFreesItsVoice) {
  SoundMixer mixer;
  MixSamples shortest = constant(10, 1), longer = constant(1000, 1);
  ASSERT_TRUE(mixer.start(&longer));
  for (int i = 1; i < SoundMixer::kMaxVoices; ++i) ASSERT_TRUE(mixer.start(&shortest));
  EXPECT_FALSE(mixer.start(&shortest)) << "every voice busy";
  EXPECT_EQ(mixer.playing(), SoundMixer::kMaxVoices);

  std::vector<int16_t> out = render(mixer, 20);
  EXPECT_EQ(out.front(), SoundMixer::kMaxVoices) << "every voice heard";
  EXPECT_EQ(out.back(), 1) << "only the long sound is left";
  EXPECT_EQ(mixer.playing(), 1);
  EXPECT_TRUE(mixer.start(&shortest)) << "the freed voices take new sounds";

  mixer.stopAll();
  EXPECT_EQ(mixer.playing(), 0);
  for (int16_t s : render(mixer, 8)) EXPECT_EQ(s, 0);
}

TEST(SoundMixer, PauseHoldsEverySoundsPlace) {
  SoundMixer mixer;
  MixSamples ramp(400 * kMixChannels);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
  ASSERT_TRUE(mixer.start(&ramp));
  std::vector<int16_t> head = render(mixer, 100);
  mixer.setPaused(true);
  for (int16_t s : render(mixer, 5000)) ASSERT_EQ(s, 0) << "silence while paused";
  EXPECT_EQ(mixer.playing(), 1) << "held, not ended";
  mixer.setPaused(false);
  std::vector<int16_t> rest = render(mixer, 300);
  head.insert(head.end(), rest.begin(), rest.end());
  EXPECT_EQ(head, ramp) << "the sound goes on from where it stood";
  EXPECT_EQ(mixer.playing(), 0);
}

// The click as the device hears it: the file's mono samples on both channels (within the last bit: SDL
// converts through floats), and two clicks a few milliseconds apart heard as their sum.
TEST(SoundMixer, TheShippedClickRendersAsItsFile) {
  DecodedSound click;
  ASSERT_EQ(decodeSoundFile(std::string(BG_ASSET_DIR) + "/sounds/Button.wav", &click), "");
  ASSERT_EQ(click.format, AUDIO_S16LSB);
  ASSERT_EQ(click.channels, 1);
  ASSERT_EQ(click.rate, kMixRate);
  const size_t frames = click.samples.size() / sizeof(int16_t);
  MixSamples mixed;
  std::string why;
  ASSERT_TRUE(toMixFormat(click, &mixed, &why)) << why;
  ASSERT_EQ(mixed.size(), frames * kMixChannels);
  for (size_t f = 0; f < frames; ++f) {
    const int source = static_cast<int16_t>(click.samples[2 * f] | click.samples[2 * f + 1] << 8);
    ASSERT_NEAR(mixed[2 * f], source, 1) << "left, frame " << f;
    ASSERT_EQ(mixed[2 * f + 1], mixed[2 * f]) << "right, frame " << f;
  }

  constexpr size_t kApart = 441;  // 10 ms
  SoundMixer mixer;
  ASSERT_TRUE(mixer.start(&mixed));
  std::vector<int16_t> heard = render(mixer, kApart);
  ASSERT_TRUE(mixer.start(&mixed));
  std::vector<int16_t> rest = render(mixer, frames + kApart);
  heard.insert(heard.end(), rest.begin(), rest.end());
  const size_t apart = kApart * kMixChannels;
  for (size_t i = 0; i < heard.size(); ++i) {
    const int32_t first = i < mixed.size() ? mixed[i] : 0;
    const int32_t second = i >= apart && i - apart < mixed.size() ? mixed[i - apart] : 0;
    ASSERT_EQ(heard[i], std::clamp(first + second, -32768, 32767)) << "sample " << i;
  }
  EXPECT_EQ(mixer.playing(), 0);
}

}  // namespace
}  // namespace bg::test
