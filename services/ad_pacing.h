#pragma once
// The advert pacing and the network watch: a part of the root controller that owns their state. While a
// game is in play the pacing counts down 420 seconds of real play and then lets the countdown clip in
// `nMc` run, which ends in a full-screen advert; the count halts whenever the player is not really playing.
// The network watch holds the game behind the notice `popUp` while no interface is active.
#include <functional>
#include <string>
#include <utility>

#include "platform/system/network.h"
#include "platform/time/scheduler.h"
#include "state/part_fields.h"

namespace bg {

class Shell;
class ServiceLayer;

/// The look at the interfaces behind the network check. Walks the list in order: the first active one
/// sets `hasWifi` and is named in `came`; each inactive one before it clears both flags; an empty list
/// leaves them. True when the network counts as available; a platform with no information counts as online.
bool checkNetwork(const NetworkInfo& net, bool& hasWifi, bool& hasMobile, std::string* came);

class AdPacing {
 public:
  /// Seconds of play from one advert countdown to the next.
  static constexpr double kPacingSeconds = 420;
  /// Period of the pacing timer in milliseconds.
  static constexpr double kPacingTickMs = 1000;
  /// Delay between a failed network check and the notice.
  static constexpr double kNoticeDelayMs = 2000;
  /// The countdown holder's labels: a countdown runs / none does.
  static constexpr const char* kCountdownLabel = "adv";
  static constexpr const char* kRestLabel = "ends";
  /// States of a running countdown that a deactivation freezes; later ones run on to their advert.
  static constexpr int kFirstFreezableState = 2, kLastFreezableState = 88;

  /// The pacing shows and takes down adverts through the service layer `services`.
  /// Whether the player has paused the game; the count halts while it is.
  using PausedFn = std::function<bool()>;
  /// The pacing shows and takes down adverts through the service layer `services` and asks `paused` whether
  /// the game is paused.
  AdPacing(Shell& root, ServiceLayer& services, PausedFn paused)
      : root_(root), services_(services), paused_(std::move(paused)) {}

  double timeCnt = 0;                       // seconds of play left before the next advert countdown
  TaskHandle tInt;                          // the one-second pacing timer
  bool adStatus = false;                    // the countdown clip was frozen by a deactivation
  bool gameExitPause = false;               // no flow sets it; while true the long countdown ends without its advert
  bool hasWifi = false, hasMobile = false;  // result of the last interface scan

  /// A new game (not ad-free): 420 seconds and a fresh pacing timer; a finished game stops the timer.
  void initAds();
  /// One tick of the pacing timer: counts a second of play and starts a countdown when the time is up.
  void timerFun();
  /// Stops the pacing timer, if one runs, and starts a new one, so that exactly one runs.
  void restartTimer();
  /// Stops the pacing timer `tInt` (a pause, play again); harmless when none runs.
  void stopTimer();
  /// The end of a pause: a new pacing timer.
  void resumeTimer() { restartTimer(); }
  /// Whether a second counts now: in the game, in front, not paused, online, no prompt or countdown up,
  /// not finished and not ad-free.
  bool pacingCounts() const;
  /// Whether the advert countdown runs: its holder `nMc` shows its label "adv".
  bool countdownRunning() const;
  /// The holder goes back to its rest ("ends"), which discards the countdown clip.
  void endCountdown();
  /// Deactivation: a countdown early enough is stopped where it is.
  void freezeCountdown();
  /// Activation: a frozen countdown plays on from where it stopped.
  void resumeCountdown();

  /// Screen 1: no network kind known, the notice hidden, one check, and a check on every change.
  void startNetworkWatch();
  /// The network check: the notice hidden when an interface is active, else (in a game) the game held and
  /// the notice shown after kNoticeDelayMs.
  void isConnectionOn();
  /// The platform's notice that the interfaces changed.
  void onNetwork_ChangeHandler();
  /// A new banner when the network is back during a game.
  void banner_new();
  /// Sound is not restarted after the notice, the prompt or the background: this does nothing.
  void soundFun_new() {}

  /// Screen 1: the pacing's start-up values.
  void atStart();
  /// The pacing's fields: the driver's names and the record's keys.
  PartFields fields();

 private:
  /// The countdown clip `ins`, or nullptr while none runs.
  Clip* countdown() const;

  Shell& root_;
  ServiceLayer& services_;
  PausedFn paused_;
};

}  // namespace bg
