// The options/pause overlay and the effects switch, played through the real game headless.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/sound.h"
#include "tests/clock/clock_probe.h"

namespace bg::test {
namespace {

// A new game standing paused in "main", its overlay open.
std::string pausedGame() { return GameHarness::newGame() + "tap mute_btn\n"; }

TEST(PauseOverlay, SwitchShowsTheEffectsSettingWhenSetUp) {
  GameHarness h;
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "effects off" : "effects on");
    // The overlay is built when the first scene is entered, so the setting is made on the instructions.
    std::string script = pausedGame();
    script.insert(script.find("tap next_btns"), std::string("set Ads.ef_mut ") + (muted ? "true" : "false") + "\n");
    ASSERT_EQ(h.run(script), 0) << h.output();
    EXPECT_EQ(at(h, "mute_bg.bg_snd").currentFrame(), muted ? PlayClock::kEffectsOffState : PlayClock::kEffectsOnState);
    EXPECT_TRUE(at(h, "mute_bg.bg_snd").buttonMode());
    EXPECT_FALSE(at(h, "mute_bg.InstPanel").visible());
  }
}

TEST(PauseOverlay, EffectsOffStopsSoundsAndSilencesButtonsUntilSwitchedOn) {
  GameHarness h;
  ASSERT_EQ(h.run(pausedGame()), 0) << h.output();
  auto* sound = dynamic_cast<RecordingSoundPlayer*>(&h.host().sound());
  ASSERT_NE(sound, nullptr);
  const size_t stops = sound->stopCount();
  int heard = clicks(h);

  ASSERT_TRUE(h.tap("mute_bg.bg_snd"));  // off: it still clicks, as effects were on
  EXPECT_EQ(clicks(h), ++heard);
  EXPECT_EQ(sound->stopCount(), stops + 1);
  EXPECT_TRUE(h.ads().clock().ef_mut());
  EXPECT_EQ(at(h, "mute_bg.bg_snd").currentFrame(), PlayClock::kEffectsOffState);

  ASSERT_TRUE(h.tap("mute_bg.instBtn"));
  ASSERT_TRUE(h.tap("mute_bg.InstPanel.InstCloseBtn"));
  h.ads().playSound("Button");
  EXPECT_EQ(clicks(h), heard) << "no sound while effects are off";

  ASSERT_TRUE(h.tap("mute_bg.bg_snd"));  // on: silent, as effects were off
  EXPECT_EQ(clicks(h), heard);
  EXPECT_EQ(sound->stopCount(), stops + 1);
  EXPECT_FALSE(h.ads().clock().ef_mut());
  EXPECT_EQ(at(h, "mute_bg.bg_snd").currentFrame(), PlayClock::kEffectsOnState);

  ASSERT_TRUE(h.tap("mute_bg.instBtn"));
  EXPECT_EQ(clicks(h), ++heard);
}

TEST(PauseOverlay, InstructionsButtonOpensThePanelAndItsCloseButtonHidesIt) {
  GameHarness h;
  ASSERT_EQ(h.run(pausedGame()), 0) << h.output();
  const int heard = clicks(h);
  ASSERT_TRUE(h.tap("mute_bg.instBtn"));
  EXPECT_TRUE(h.shown("mute_bg.InstPanel"));
  ASSERT_TRUE(h.tap("mute_bg.InstPanel.InstCloseBtn"));
  EXPECT_FALSE(h.shown("mute_bg.InstPanel"));
  EXPECT_TRUE(h.shown("mute_bg"));
  EXPECT_EQ(clicks(h), heard + 2);
}

TEST(PauseOverlay, ClosingWithThePanelOpenHidesBothAndTheNextPauseShowsNoPanel) {
  GameHarness h;
  ASSERT_EQ(h.run(pausedGame() + "tap mute_bg.instBtn\n"), 0) << h.output();
  h.ads().onResume();  // the end of the script sent the app to the background
  const int heard = clicks(h);
  // The open panel lies over the close button in the art, so its handler is run as a click would.
  Clip& close = at(h, "mute_bg.CloseMcBtn");
  close.listeners().dispatch(PointerEvent{PointerKind::Click, close.bounds().center(), &close, &close});

  EXPECT_FALSE(at(h, "mute_bg").visible());
  EXPECT_FALSE(at(h, "mute_bg.InstPanel").visible());
  EXPECT_FALSE(h.ads().clock().gametimePause());
  EXPECT_EQ(clicks(h), heard + 1) << "closing clicks once, through the end of the pause";
  h.wait(2000);
  EXPECT_EQ(h.ads().clock().timerunss(), 2);

  ASSERT_TRUE(h.tap("mute_btn"));
  EXPECT_TRUE(h.shown("mute_bg"));
  EXPECT_FALSE(h.shown("mute_bg.InstPanel"));
}

}  // namespace
}  // namespace bg::test
