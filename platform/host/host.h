#pragma once
// The program around the game: it reads the command line, loads the assets, builds the clock, the stage,
// the renderer, sound, links, network, keep-awake and the services, then runs either the window's event
// loop on real time or the script driver on the virtual clock. The game plugs in through `Game`.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/driver/field_registry.h"
#include "platform/driver/script_driver.h"
#include "platform/services/services.h"
#include "platform/system/lifecycle.h"
#include "platform/system/links.h"
#include "platform/system/network.h"
#include "platform/system/sound.h"

union SDL_Event;

namespace bg {

/// What the command line chose.
struct HostOptions {
  bool headless = false;
  std::string script;   // headless: script file, or "-" for standard input
  std::string dataDir;  // empty: the user's data folder (window) or a temporary one (headless)
  std::string assetDir = BG_ASSET_DIR;
  int width = 0, height = 0;  // window size; 0 picks one from the design view
  bool fullscreen = false;
  ServiceMode services = ServiceMode::Simulated;
  // Pre-rasterised art (platform/clip/prerendered_art.h) for this many output pixels a design pixel; 0 draws
  // the SVG art live, or in a build without an SVG rasteriser takes the highest density present.
  double artScale = 0;
  std::string artDir;  // folder of the art@<d>x folders; empty: the asset folder
};

/// Reads argv into `opt`; false with `error` set for a bad command line. `--help` sets `help`.
bool parseOptions(int argc, char** argv, HostOptions& opt, bool& help, std::string* error);
/// The usage text.
std::string usage();

class Host;

/// The game as the host sees it.
class Game {
 public:
  virtual ~Game() = default;
  /// Registers the code classes the assets name; factories may keep `host` to reach the platform.
  virtual void registerClasses(CodeClasses& code, Host& host) = 0;
  /// Registers the fields the script driver reads and writes.
  virtual void registerFields(FieldRegistry& state, FieldRegistry& root) = 0;
  /// The app came to the front / went to the background.
  virtual void activate() = 0;
  virtual void deactivate() = 0;
  /// A full-screen advert (interstitial or video) covers the game (true) or has gone (false): while any
  /// covers it the game is held as in the background, whether or not the app is in front.
  virtual void coveredByAdvert(bool covered) = 0;
  /// The process is about to end (window closed, quit): the last moment to keep anything.
  virtual void quitting() = 0;
};

/// Build settings the services need from the game.
struct HostSettings {
  std::string storeHost;
  std::string storeAppId;
  std::string appName = "Bramblegate";  // the data folder's name
};

class Host {
 public:
  Host(HostOptions opt, HostSettings settings);
  ~Host();

  /// Runs the whole program; returns the exit status (0, 1 after a script error, 2 for bad assets or a
  /// platform failure at start).
  int run(Game& game);
  /// Headless: runs the script `in`, writing replies and events to `out` (tests run the game this way).
  int runScript(Game& game, std::istream& in, std::ostream& out);
  /// Headless, one line at a time (tests and fuzzers that choose each line from the last answers): starts
  /// the game, writing replies and events to `out`; false with `error` set when it cannot start.
  bool startScript(Game& game, std::ostream& out, std::string* error);
  /// Runs one script line of a run begun by `startScript`; false when the line was an error. Lines after
  /// a `quit` are not run.
  bool runLine(const std::string& line);
  /// Ends a run begun by `startScript` as the end of a script does; returns the exit status.
  int endScript(Game& game);

  Stage& stage() { return *stage_; }
  Scheduler& scheduler() { return *scheduler_; }
  const AssetLibrary& assets() const { return assets_; }
  SoundPlayer& sound() { return *sound_; }
  LinkOpener& links() { return *links_; }
  NetworkInfo& network() { return *network_; }
  KeepAwake& keepAwake() { return *keepAwake_; }
  Services& services() { return *services_; }
  /// Folder of the local stores.
  const std::string& dataDir() const { return dataDir_; }
  /// The debug-log sink.
  const LogFn& log() const { return log_; }
  /// The processor architecture's name as the platform reports it.
  std::string_view architecture() const { return processorArchitecture(); }
  /// Asks the program to end, as the platform would (the game is told through `quitting`).
  void requestQuit() { quit_.request(); }
  /// Whether the program has been asked to end.
  bool quitRequested() const { return quit_.requested(); }
  bool headless() const { return opt_.headless; }
  /// Draws the view once (headless: onto its surface), as a frame of the window would.
  void draw();

  /// Called after each frame drawn in the window (the browser page counts them).
  void setFrameObserver(std::function<void()> fn) { frameObserver_ = std::move(fn); }
  /// The fields the script driver reads, for a page that watches the game.
  const FieldRegistry& stateFields() const { return stateFields_; }
  const FieldRegistry& rootFields() const { return rootFields_; }

  /// The window and its cursors (platform/host/window.h).
  struct Window;

 private:
  bool setUp(Game& game, std::string* error);
  bool makeDataDir(std::string* error);
  int runHeadless(Game& game);
  bool startHeadless(Game& game, std::ostream& out, std::string* error);
  int runWindow(Game& game);
  // The pieces of a windowed run that the desktop's sleeping loop and the browser's frame loop share
  // (host_window.cpp): opening the window and drawing the first frame, the clock brought to real time, one
  // input event, the work after a batch of events, when work is next due, and the way out.
  bool openWindow(Game& game, std::string* error);
  // Brings the clock to real time, running what was due meanwhile: a loop that slept calls it before the
  // events that woke it, so that what they start counts from the moment they came.
  void catchUpClock();
  void handleEvent(const SDL_Event& e);
  void afterEvents();
  // The real time (window_->realNow()'s clock, `now` being its present value) at which a sleeping loop must
  // wake next for the scheduler's work or the sound device's close; nullopt: only an event can bring work.
  std::optional<Micros> nextWake(Micros now) const;
  void closeWindow(Game& game);
  // Holds the sounds playing while the app is in the background (true) and lets them go on (false).
  void holdSound(bool held);
  // Draws the view in the window and tells the frame observer.
  void drawFrame();
  bool screenshot(const std::string& path, std::string* error);
  void emit(const nlohmann::json& e);

  HostOptions opt_;
  HostSettings settings_;
  CodeClasses code_;
  AssetLibrary assets_;
  FieldRegistry stateFields_, rootFields_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<Stage> stage_;
  std::unique_ptr<SoundPlayer> sound_;
  class SdlSoundPlayer* sdlSound_ = nullptr;  // sound_ in a windowed run
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<NetworkInfo> network_;
  std::unique_ptr<KeepAwake> keepAwake_;
  std::unique_ptr<class ServiceScreen> serviceScreen_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<class Renderer> renderer_;
  std::unique_ptr<Window> window_;
  std::function<void()> frameObserver_;
  QuitRequest quit_;
  EventFn events_;
  LogFn log_;
  std::string dataDir_;
  bool tempDataDir_ = false;
  bool sdlVideo_ = false;
  std::unique_ptr<class ScriptDriver> driver_;
  int scriptLines_ = 0;  // lines run through runLine, for their numbers in error replies
  DriverHost driverHost_;
};

}  // namespace bg
