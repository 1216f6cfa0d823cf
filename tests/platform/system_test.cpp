// The system layer: sound players, link opening and its scheme filter, the network sources, the
// lifecycle helpers, and the click and fonts shipped for them.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/system/lifecycle.h"
#include "platform/system/links.h"
#include "platform/system/network.h"
#include "platform/system/sdl_sound.h"
#include "platform/system/sound.h"
#include "platform/system/sound_check.h"
#include "platform/system/system_network.h"

namespace bg::test {
namespace {

// Drives the platform layer through its public calls and observes it through callbacks, counters
// and return values. Recorder collects the events and log lines that components emit, and
// ScopedEnv selects SDL's dummy drivers, so sound and screen saver tests need no hardware. The SDL
// sound tests share a fixture that builds a temporary sound folder, decodes it into a bank and
// hands that bank to each player. Time-dependent behaviour is tested by passing future tick values
// to settle rather than by waiting. Tests that depend on the host, such as netlink and video, skip
// themselves where it refuses.
const std::string kAssets = BG_ASSET_DIR;
const std::string kSounds = kAssets + "/sounds";

/// Events and log lines a component wrote, in order.
struct Recorder {
  std::vector<nlohmann::json> events;
  std::vector<std::string> logs;
  // The returned callback captures this Recorder by pointer. Declare the Recorder before the
  // component that uses it, so that it is destroyed later, and do not move it in between.
  EventFn eventFn() {
    return [this](const nlohmann::json& e) { events.push_back(e); };
  }
  LogFn logFn() {
    return [this](const std::string& line) { logs.push_back(line); };
  }
};

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not survive a change to the environment.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // A variable that was set to an empty value gets that value back; one that was not set at all
    // is removed again.
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

/// Names that must never play: unknown, or not plain asset names (paths, extensions, control bytes).
const char* const kBadSoundNames[] = {
    "", "Nope", "../sounds/Button", "Button.wav", "Button/", "/Button", "Bu tton", "Bu\nton", "button\\x",
};

TEST(RecordingSound, PlaysWriteTheDriversEventAndUnknownNamesLogOnce) {
  Recorder r;
  RecordingSoundPlayer sound(kSounds, r.eventFn(), r.logFn());
  EXPECT_TRUE(sound.play("Button"));
  EXPECT_TRUE(sound.play("Button"));
  nlohmann::json click = {{"event", "sound"}, {"name", "Button"}};
  EXPECT_EQ(r.events, (std::vector<nlohmann::json>{click, click}));

  for (const char* name : kBadSoundNames) {
    // Clearing per name makes the count below belong to this name alone: two refused plays, one
    // line.
    r.logs.clear();
    EXPECT_FALSE(sound.play(name)) << name;
    EXPECT_FALSE(sound.play(name)) << name;
    EXPECT_EQ(r.logs.size(), 1u) << "one line for " << nlohmann::json(name);
  }
  // A name of 200 plain letters has no forbidden character and must still be refused without an
  // event.
  EXPECT_FALSE(sound.play(std::string(200, 'a')));
  EXPECT_EQ(r.events.size(), 2u);
  for (const std::string& line : r.logs) EXPECT_EQ(line.find('\n'), std::string::npos);

  sound.stopAll();
  // The second call has nothing new to stop but is counted as well, hence the 2 below.
  sound.stopAll();
  EXPECT_EQ(sound.stopCount(), 2u);
  EXPECT_EQ(r.events.size(), 2u) << "stopping is not a driver event";
}

// The table fixes these rules: the scheme matches in either case and from the first character,
// "://" and a host must follow, and spaces, control bytes and non-ASCII bytes are refused, as is
// an address of more than 3000 characters.
TEST(Links, OnlyWebAndStoreAddressesAreOpenable) {
  struct Case {
    // A std::string can carry a zero byte. The case built with length 22 has 19 characters of
    // address, the zero byte and "rm", so a check that stopped at the zero would wrongly accept
    // it.
    std::string url;
    bool openable;
  } cases[] = {
      {"https://example.com/m/privacy-policy.html", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/videos/x.html?a=1&b=%20", true},
      {"market://details?id=com.example.game", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https:example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"httpsx://example.com", false},
      {"xhttps://example.com", false},
      {"--help https://example.com", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com\n--x", false},
      {"https://example.com\x7f", false},
      {"https://ex\xc3\xa4mple.com", false},
      {std::string("https://example.com\0rm", 22), false},
      {"", false},
      {"https://" + std::string(3000, 'a') + ".com", false},
  };
  // A failure prints the address as JSON, which escapes line breaks and zero bytes that would
  // garble the output.
  for (const Case& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.openable) << nlohmann::json(c.url).dump();
}

TEST(Links, RecordingOpenerWritesUrlEventsAndLogsRefusals) {
  Recorder r;
  RecordingLinkOpener links(r.eventFn(), r.logFn());
  EXPECT_TRUE(links.open("https://example.com/store/apps/developer?id=Maker&hl=en"));
  EXPECT_FALSE(links.open("file:///etc/passwd"));
  EXPECT_FALSE(links.open("https://x\n[fake] line"));
  EXPECT_EQ(r.events, (std::vector<nlohmann::json>{
                          {{"event", "url"}, {"url", "https://example.com/store/apps/developer?id=Maker&hl=en"}}}));
  // Asserted rather than expected, because the next line indexes the second entry.
  ASSERT_EQ(r.logs.size(), 2u);
  EXPECT_EQ(r.logs[1].find('\n'), std::string::npos) << "a refused address cannot forge a log line";
}

/// Writes a mono 16-bit 44.1 kHz WAV of silence lasting `ms` milliseconds.
void writeSilentWav(const std::filesystem::path& file, int ms) {
  constexpr uint32_t kRate = 44100;
  constexpr uint16_t kBytesPerSample = 2;
  // Multiplying before dividing keeps parts of a second: 3000 ms gives 132300 samples, or 264600
  // bytes. The product is 32-bit unsigned, so ms must stay at or below 97391.
  const uint32_t dataBytes = kRate * ms / 1000 * kBytesPerSample;
  std::ofstream out(file, std::ios::binary);
  // Copies the value as it lies in memory, which matches RIFF's little-endian fields on a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
  out << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk with its
  // header and 8 for the data header make 36, plus the samples.
  u32(36 + dataBytes);
  out << "WAVEfmt ";
  // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * kBytesPerSample);
  u16(kBytesPerSample);
  u16(8 * kBytesPerSample);
  out << "data";
  u32(dataBytes);
  // Zero is the silent level of signed 16-bit samples.
  out << std::string(dataBytes, '\0');
}

/// A sound folder (root/sounds) with the shipped click and "Long", a sound that lasts far beyond any test
/// step, so a count of playing sounds taken right after starting it is certain; root/Escaped.wav lies
/// just outside it. bank() decodes the folder as the asset check does.
class SdlSoundTest : public ::testing::Test {
 protected:
  static constexpr int kLongMs = 3000;

  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("bg-sound-" + std::to_string(getpid()));
    dir_ = root_ / "sounds";
    // Creates root_ along with dir_; the copies below need both.
    std::filesystem::create_directories(dir_);
    std::filesystem::copy_file(kSounds + "/Button.wav", dir_ / "Button.wav");
    std::filesystem::copy_file(kSounds + "/Button.wav", root_ / "Escaped.wav");
    writeSilentWav(dir_ / "Long.wav", kLongMs);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  SoundBank bank() const {
    SoundBank sounds;
    for (const char* name : {"Button", "Long"})
      EXPECT_EQ(decodeSoundFile((dir_ / (std::string(name) + ".wav")).string(), &sounds[name]), "");
    return sounds;
  }

  // As a fixture member it is set before the test body creates a player and restored after that
  // player is gone.
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  std::filesystem::path root_, dir_;
  Recorder r_;
};

TEST_F(SdlSoundTest, PlaysOverlappingSoundsAndStopsThemAll) {
  SdlSoundPlayer sound(bank(), dir_.string(), r_.logFn());
  ASSERT_TRUE(sound.hasDevice());
  // The clicks are not counted while they play, since such a short sound might already have ended;
  // the exact counts below use "Long".
  EXPECT_TRUE(sound.play("Button"));
  EXPECT_TRUE(sound.play("Button"));
  sound.stopAll();
  EXPECT_EQ(sound.playingCount(), 0);

  EXPECT_TRUE(sound.play("Long"));
  EXPECT_TRUE(sound.play("Long"));
  EXPECT_EQ(sound.playingCount(), 2);
  sound.stopAll();
  EXPECT_EQ(sound.playingCount(), 0);
  EXPECT_TRUE(sound.play("Long")) << "a stopped sound plays again from its converted samples";
  EXPECT_TRUE(r_.logs.empty());
}

TEST_F(SdlSoundTest, EveryChannelPlaysAndOneMoreIsRefusedWithALogLine) {
  SdlSoundPlayer sound(bank(), dir_.string(), r_.logFn());
  ASSERT_TRUE(sound.hasDevice());
  // Fills every voice with a sound that cannot end during the loop, so the next play finds none
  // free.
  for (int i = 0; i < SoundMixer::kMaxVoices; ++i) ASSERT_TRUE(sound.play("Long")) << "sound " << i;
  EXPECT_EQ(sound.playingCount(), SoundMixer::kMaxVoices);
  EXPECT_TRUE(r_.logs.empty());
  EXPECT_FALSE(sound.play("Long"));
  EXPECT_EQ(r_.logs.size(), 1u);
}

TEST_F(SdlSoundTest, UnknownNamesLogOnceAndPlayNothing) {
  SdlSoundPlayer sound(bank(), dir_.string(), r_.logFn());
  ASSERT_TRUE(sound.hasDevice());
  for (const char* name : kBadSoundNames) {
    r_.logs.clear();
    EXPECT_FALSE(sound.play(name)) << name;
    EXPECT_FALSE(sound.play(name)) << name;
    EXPECT_EQ(r_.logs.size(), 1u) << nlohmann::json(name);
  }
  // Escaped.wav really exists one folder up, so this refusal cannot come from a missing file.
  EXPECT_FALSE(sound.play("../Escaped")) << "names cannot leave the sound folder";
  // Written after bank() has decoded the folder: a file that appears later must not become
  // playable.
  std::ofstream(dir_ / "Later.wav") << "not a wave file";
  EXPECT_FALSE(sound.play("Later")) << "only what the asset check decoded plays";
  EXPECT_EQ(sound.playingCount(), 0);
}

// The device mixes only while there is something to mix: closed until a play, open while a sound plays
// and for a short while after, then closed; the next play opens it again and starts at once.
TEST_F(SdlSoundTest, TheDeviceRunsOnlyAroundSounds) {
  SdlSoundPlayer sound(bank(), dir_.string(), r_.logFn());
  ASSERT_TRUE(sound.hasDevice());
  EXPECT_FALSE(sound.deviceRunning());
  EXPECT_EQ(sound.settleDueMs(), std::nullopt) << "nothing to wake for while closed";

  ASSERT_TRUE(sound.play("Long"));
  EXPECT_TRUE(sound.deviceRunning());
  ASSERT_TRUE(sound.settleDueMs());
  // The settle calls below pass times relative to this moment, so the test moves the clock forward
  // without sleeping.
  const uint64_t now = SDL_GetTicks64();
  sound.settle(now + SdlSoundPlayer::kCloseAfterMs * 2);
  EXPECT_TRUE(sound.deviceRunning()) << "a sound still plays";

  sound.stopAll();
  // With C for kCloseAfterMs, the previous settle at now + 2C still found a sound. This one comes
  // C - 1 ms later, one short of the full quiet time, so the device stays open; the call at now +
  // 4C is past it.
  sound.settle(now + SdlSoundPlayer::kCloseAfterMs * 3 - 1);
  EXPECT_TRUE(sound.deviceRunning()) << "kept open a while after the last sound";
  sound.settle(now + SdlSoundPlayer::kCloseAfterMs * 4);
  EXPECT_FALSE(sound.deviceRunning());

  EXPECT_TRUE(sound.play("Button"));
  EXPECT_TRUE(sound.deviceRunning());
  EXPECT_EQ(sound.playingCount(), 1) << "the click starts with the reopened device";
  EXPECT_TRUE(r_.logs.empty());
}

// In the background a sound is held, not ended: the device may close meanwhile, and coming back opens it
// again with the sound where it stood.
TEST_F(SdlSoundTest, ASoundHeldInTheBackgroundGoesOnWhenTheAppIsBack) {
  SdlSoundPlayer sound(bank(), dir_.string(), r_.logFn());
  ASSERT_TRUE(sound.play("Long"));
  sound.setPaused(true);
  const uint64_t now = SDL_GetTicks64();
  // The quiet time passes even though a sound is held, so the device closes; the held sound still
  // counts as playing.
  sound.settle(now + SdlSoundPlayer::kCloseAfterMs * 2);
  EXPECT_FALSE(sound.deviceRunning()) << "nothing to hear while held";
  EXPECT_EQ(sound.playingCount(), 1);

  // Resuming must reopen the device by itself, as no new play follows to do it.
  sound.setPaused(false);
  EXPECT_TRUE(sound.deviceRunning());
  EXPECT_EQ(sound.playingCount(), 1);
  sound.settle(SDL_GetTicks64() + SdlSoundPlayer::kCloseAfterMs * 2);
  EXPECT_TRUE(sound.deviceRunning()) << "the held sound plays on";

  sound.stopAll();
  // Once stopAll has run, a pause and resume must not bring the stopped sound back.
  sound.setPaused(true);
  sound.setPaused(false);
  EXPECT_EQ(sound.playingCount(), 0);
  EXPECT_TRUE(r_.logs.empty());
}

TEST_F(SdlSoundTest, WithoutAnAudioDeviceItLogsOnceAndStaysSilent) {
  // Overrides the fixture's "dummy" for this test. Destruction in reverse order puts "dummy" back
  // first, and then the fixture restores the original value.
  ScopedEnv none{"SDL_AUDIODRIVER", "no-such-driver"};
  SdlSoundPlayer sound(bank(), dir_.string(), r_.logFn());
  EXPECT_FALSE(sound.hasDevice());
  EXPECT_FALSE(sound.play("Button"));
  EXPECT_FALSE(sound.play("Nope"));
  sound.stopAll();
  sound.setPaused(true);
  sound.setPaused(false);
  EXPECT_EQ(sound.playingCount(), 0);
  // The single line covers the whole run: neither the refused plays nor the unknown name adds
  // another.
  EXPECT_EQ(r_.logs.size(), 1u);
}

TEST(ShippedAssets, ClickIsAShortSmallMonoWave) {
  constexpr int kRate = 44100;
  constexpr double kShortestMs = 40, kLongestMs = 60;
  constexpr uintmax_t kMostBytes = 10 * 1024;
  std::string file = kSounds + "/Button.wav";
  EXPECT_LT(std::filesystem::file_size(file), kMostBytes);
  SDL_AudioSpec format;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  ASSERT_NE(SDL_LoadWAV(file.c_str(), &format, &data, &bytes), nullptr) << SDL_GetError();
  EXPECT_EQ(format.freq, kRate);
  EXPECT_EQ(format.channels, 1);
  EXPECT_EQ(format.format, AUDIO_S16LSB);
  // Bytes to samples to milliseconds, for one channel: 4410 bytes are 2205 samples, which last 50
  // ms at 44100 Hz.
  double ms = 1000.0 * bytes / sizeof(int16_t) / format.freq;
  EXPECT_GE(ms, kShortestMs);
  EXPECT_LE(ms, kLongestMs);
  // SDL_LoadWAV allocated the buffer, and SDL_FreeWAV must release it.
  SDL_FreeWAV(data);
}

TEST(ShippedAssets, FontsOpenWithTheirLicenceBesideThem) {
  constexpr int kPointSize = 16;
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  struct Case {
    const char* file;
    bool bold;
  } cases[] = {{"DejaVuSans.ttf", false}, {"DejaVuSans-Bold.ttf", true}};
  for (const Case& c : cases) {
    TTF_Font* font = TTF_OpenFont((kAssets + "/fonts/" + c.file).c_str(), kPointSize);
    ASSERT_NE(font, nullptr) << c.file << ": " << TTF_GetError();
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "DejaVu Sans");
    EXPECT_EQ((TTF_GetFontStyle(font) & TTF_STYLE_BOLD) != 0, c.bold) << c.file;
    // Fonts have to be closed before TTF_Quit shuts the library down.
    TTF_CloseFont(font);
  }
  TTF_Quit();
  std::ifstream licence(kAssets + "/fonts/LICENSE-DejaVu.txt");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Bitstream Vera"), std::string::npos);
}

TEST(SimulatedNetwork, SwitchingGivesOneNoticePerChange) {
  SimulatedNetworkInfo net;
  const std::vector<NetworkInterface> up = {{SimulatedNetworkInfo::kInterfaceName, true}};
  EXPECT_EQ(net.interfaces(), up);
  int notices = 0;
  std::vector<std::vector<NetworkInterface>> seen;
  // Reads the list from inside the handler, which shows that the new state is stored before the
  // notice goes out.
  net.setChangeHandler([&] {
    ++notices;
    seen.push_back(net.interfaces());
  });
  net.setUp(false);
  // Setting the state it already has is no change and gives no notice, so four calls make two
  // notices.
  net.setUp(false);
  net.setUp(true);
  net.setUp(true);
  EXPECT_EQ(notices, 2);
  const std::vector<NetworkInterface> down = {{SimulatedNetworkInfo::kInterfaceName, false}};
  EXPECT_EQ(seen, (std::vector<std::vector<NetworkInterface>>{down, up})) << "the handler sees the new list";

  // Replaces the handler while it is running, so setUp must cope with its stored function being
  // swapped during the call. Both switches below are real changes, yet the count rises only from 2
  // to 3.
  net.setChangeHandler([&] {
    ++notices;
    net.setChangeHandler({});
  });
  net.setUp(false);
  net.setUp(true);
  EXPECT_EQ(notices, 3) << "a handler that removes itself runs once and no more";
}

/// Bytes of one netlink message of `type`, padded to netlink alignment, whose header claims `length`
/// bytes (by default its true length).
std::vector<unsigned char> message(uint16_t type, std::optional<uint32_t> length = {}) {
  constexpr size_t kPayload = sizeof(ifinfomsg);
  nlmsghdr h{};
  h.nlmsg_type = type;
  // Only the header's claim changes; the buffer keeps its true size, so a test can make the two
  // disagree. NLMSG_LENGTH leaves out the trailing padding that NLMSG_SPACE includes.
  h.nlmsg_len = length.value_or(NLMSG_LENGTH(kPayload));
  std::vector<unsigned char> bytes(NLMSG_SPACE(kPayload), 0);
  std::memcpy(bytes.data(), &h, sizeof h);
  return bytes;
}

// Takes the left side by value and appends to that copy, so messages can be chained into one
// datagram without changing the originals.
std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A length below the header size must end the walk, since a step of zero would never advance. A
// link message whose whole header is present counts even if its body is cut short, while a cut
// no-op hides whatever follows it.
TEST(NetlinkBatch, LinkAndAddressMessagesCountOthersAndBrokenBytesDoNot) {
  const uint32_t kCut = 4096;      // claims more bytes than the datagram holds
  const uint32_t kOddLength = 17;  // not a multiple of the alignment: the next message starts at 20
  auto odd = message(NLMSG_NOOP, kOddLength);
  // Cuts the message to 20 bytes, the aligned form of 17, so the next one begins where a reader
  // that rounds up looks for it; stepping by 17 would land inside the padding.
  odd.resize(NLMSG_ALIGN(kOddLength));
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    bool change;
  } cases[] = {
      {"new link", message(RTM_NEWLINK), true},
      {"deleted link", message(RTM_DELLINK), true},
      {"new address after a no-op", message(NLMSG_NOOP) + message(RTM_NEWADDR), true},
      {"deleted address after an odd-length message", odd + message(RTM_DELADDR), true},
      {"route only", message(RTM_NEWROUTE), false},
      {"end of dump only", message(NLMSG_DONE), false},
      {"empty", {}, false},
      {"shorter than a header", std::vector<unsigned char>(sizeof(nlmsghdr) - 1, 0xff), false},
      {"zero length header before a link", message(NLMSG_NOOP, 0) + message(RTM_NEWLINK), false},
      {"header shorter than itself before a link", message(NLMSG_NOOP, 1) + message(RTM_NEWLINK), false},
      {"link cut short", message(RTM_NEWLINK, kCut), true},
      {"no-op cut short before a link", message(NLMSG_NOOP, kCut) + message(RTM_NEWLINK), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isInterfaceChange(c.bytes.data(), c.bytes.size()), c.change) << c.what;
  // A null buffer means no change, even when the size claims a full header.
  EXPECT_FALSE(isInterfaceChange(nullptr, sizeof(nlmsghdr)));
}

TEST(SystemNetwork, ListsEachInterfaceOnceWithoutLoopback) {
  Recorder r;
  SystemNetworkInfo net(r.logFn());
  std::set<std::string> names;
  for (const NetworkInterface& i : net.interfaces()) {
    EXPECT_FALSE(i.name.empty());
    EXPECT_NE(i.name, "lo");
    // The insert fails for a name already in the set, which is how a duplicate shows. A machine
    // with no interface but loopback passes with an empty list.
    EXPECT_TRUE(names.insert(i.name).second) << i.name << " listed twice";
  }
}

TEST(SystemNetwork, NetlinkSocketOpensAndPollsWithoutBlocking) {
  Recorder r;
  SystemNetworkInfo net(r.logFn());
  // Some environments do not allow the netlink socket; the test then skips and shows the logged
  // reason, if there is one.
  if (!net.watching()) GTEST_SKIP() << "netlink refused here: " << (r.logs.empty() ? "" : r.logs[0]);
  EXPECT_GE(net.fileDescriptor(), 0);
  EXPECT_TRUE(r.logs.empty());
  EXPECT_TRUE(net.hasInformation());
  net.setChangeHandler([] {});
  net.poll();
  // Whatever was waiting at the first poll, the second must return as well; a blocking read on a
  // quiet network would hang the test here.
  net.poll();
}

// The name the game reports is the family of the machine the tests run on, whatever that machine is.
TEST(Lifecycle, ArchitectureIsTheFamilyOfThisMachine) {
  utsname host{};
  ASSERT_EQ(uname(&host), 0);
  const std::string machine = host.machine;
  const struct {
    const char* prefix;
    const char* family;
  } families[] = {{"x86_64", "x86"}, {"i386", "x86"},    {"i486", "x86"},    {"i586", "x86"},
                  {"i686", "x86"},   {"aarch64", "ARM"}, {"arm", "ARM"},     {"riscv", "RISC-V"},
                  {"mips", "MIPS"},  {"ppc", "PowerPC"}, {"s390x", "s390x"}, {"loongarch", "LoongArch"}};
  // Stays "unknown" when no prefix matches, so that is what the function must report on a machine
  // outside the table.
  std::string expected = "unknown";
  // Matching by prefix covers variants such as "armv7l" or "ppc64le". No prefix in the table
  // begins another, so at most one entry applies and the loop needs no early exit.
  for (const auto& f : families)
    if (machine.starts_with(f.prefix)) expected = f.family;
  EXPECT_EQ(processorArchitecture(), expected) << "machine " << machine;
}

TEST(Lifecycle, KeepAwakeSwitchesTheScreenSaver) {
  HeadlessKeepAwake headless;
  EXPECT_FALSE(headless.isOn());
  headless.set(true);
  EXPECT_TRUE(headless.isOn());
  headless.set(false);
  EXPECT_FALSE(headless.isOn());

  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  // The screen saver calls belong to SDL's video subsystem, so it has to be running before
  // SdlKeepAwake is used.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SdlKeepAwake window;
  window.set(true);
  EXPECT_TRUE(window.isOn());
  // The senses are opposite: keeping awake on means the screen saver is disabled.
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  window.set(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace bg::test
