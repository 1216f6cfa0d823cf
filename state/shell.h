#pragma once
// Shell: what the scene navigation and the service parts may ask of the root controller beyond what its clips
// may: the shell's state, its once-only set-up, and the platform's sound, services, log, network and links.
// `Ads` (app/ads.h) implements it and hands each part the other parts it calls in its constructor; the play
// clock, the save record and the strip get what they need without it.
#include "platform/core/log.h"
#include "state/game_root.h"

namespace bg {

class Services;
class SoundPlayer;
class NetworkInfo;
class LinkOpener;

class Shell : public GameRoot {
 public:
  // --- the shell

  /// The once-only game set-up, called by every scene screen; nothing once it has run.
  virtual void coomonfunscalls() = 0;
  /// The player is in the game (`gametimeStart`).
  virtual bool inGame() const = 0;
  /// The app went to the background during play and has not come back (`timedeactive`).
  virtual bool inBackground() const = 0;
  /// The game has been completed and the final page shown (`gameStatus`).
  virtual bool gameFinished() const = 0;
  /// The once-only game set-up has run since start-up, Continue or play again (`once`).
  virtual bool setUpDone() const = 0;
  /// The stored ad-free setting: no banner, no interstitial, no advert pacing.
  virtual bool isAdFree() const = 0;

  // --- the platform

  /// The sound player (stop every sound), the advert, push and rating services, the debug log.
  virtual SoundPlayer& sound() = 0;
  virtual Services& platformServices() = 0;
  virtual const LogFn& log() const = 0;
  /// The network interfaces and their change notices.
  virtual NetworkInfo& network() = 0;
  /// Opens addresses outside the app.
  virtual LinkOpener& links() = 0;

  /// Gives the walkthrough button `walk_btn` the hand pointer and the hint's `walk_fun` on its click.
  virtual void wireWalkButton() = 0;

 protected:
  ~Shell() = default;
};

}  // namespace bg
