#pragma once
// Small pieces of the application's life: the processor's name, keeping the screen awake, and the
// request to end the application that the main loop honours between turns.
#include <string_view>

namespace bg {

/// The processor architecture as the platform names it: "ARM" on 32- and 64-bit ARM, "x86" on 32- and
/// 64-bit x86, else the compiler's own name for it ("unknown" when it has none we know).
std::string_view processorArchitecture();

/// Keeps the display from dimming or locking while the game is in front.
class KeepAwake {
 public:
  virtual ~KeepAwake() = default;
  /// Turns keeping awake on or off.
  void set(bool on) {
    on_ = on;
    apply(on);
  }
  /// The last setting; off at start, as the system's default is to let the screen sleep.
  bool isOn() const { return on_; }

 protected:
  /// Hands the setting to the system.
  virtual void apply(bool on) = 0;

 private:
  bool on_ = false;
};

/// Window: the SDL screen saver switch (takes effect once SDL's video part is running).
class SdlKeepAwake final : public KeepAwake {
 protected:
  void apply(bool on) override;
};

/// Headless: there is no screen to keep awake; the setting is only remembered for scripts and tests.
class HeadlessKeepAwake final : public KeepAwake {
 protected:
  void apply(bool) override {}
};

/// The request to end the application. Handlers only raise it; the main loop reads it after each turn
/// and leaves in order, so nothing ends the process from inside a handler.
class QuitRequest {
 public:
  /// Asks for the application to end after the current turn.
  void request() { requested_ = true; }
  /// True once an end was asked for.
  bool requested() const { return requested_; }

 private:
  bool requested_ = false;
};

}  // namespace bg
