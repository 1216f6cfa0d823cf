/*
 * Reads the command line, builds the platform objects around a game and runs it in a window or
 * from a script on the virtual clock. The script entry points all come down to startHeadless,
 * which calls setUp and then adds the renderer, the driver's host table and the root clip. Log
 * lines and events from a headless run go through emit to the current driver_. A script run goes
 * in order: startScript, the lines, then endScript, which turns the driver's state into the exit
 * status. The objects hold pointers and references to one another, so the order of building and of
 * teardown matters.
 */
#include "platform/host/host.h"

#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/clip/prerendered_art.h"
#include "platform/core/decimal.h"
#include "platform/driver/script_driver.h"
#include "platform/host/video_start.h"
#include "platform/host/window.h"
#include "platform/render/renderer.h"
#include "platform/services/simulated_services.h"
#include "platform/services/stage_service_screen.h"
#include "platform/services/unsupported_services.h"
#include "platform/system/sdl_sound.h"

namespace bg {

namespace fs = std::filesystem;

namespace {

// Largest side in pixels, used for --size and for a window side taken from the design view.
constexpr int kMaxWindowSide = 16384;

// Splits at the first 'x' and needs a whole number from 1 to kMaxWindowSide on both sides:
// "1280x720" gives w=1280 and h=720, while "1280x" and "1x2x3" fail. The outputs may already be
// changed when it returns false.
bool parseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  auto num = [](std::string_view t, int& out) {
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // from_chars stops at the first character that is not part of the number, so the end pointer
    // is compared to refuse trailing text such as "720p".
    return ec == std::errc() && p == t.data() + t.size() && out > 0 && out <= kMaxWindowSide;
  };
  return num(std::string_view(s).substr(0, x), w) && num(std::string_view(s).substr(x + 1), h);
}

// A side of the design view in whole pixels, rounded up. The loader bounds the sides (at most 4096), so
// the conversion cannot overflow; a side out of range is refused here as well rather than converted.
int viewPixels(double side) { return side >= 1 && side <= kMaxWindowSide ? int(std::ceil(side)) : 0; }

}  // namespace

std::string usage() {
  return "usage: bramblegate [--size WxH] [--fullscreen] [--data-dir DIR] [--services simulated|none]\n"
         "       bramblegate --headless --script FILE|- [--data-dir DIR] [--services simulated|none]\n"
         "       (--assets DIR reads the assets from another folder; --art-scale S draws pre-rasterised art for\n"
         "        S pixels a design pixel from the art@<d>x folders of the assets or of --art-dir DIR)\n";
}

// Later options overwrite earlier ones, and `opt` may be partly filled when this returns false.
// --help only sets its flag and the loop goes on, so a bad word after it is still an error.
bool parseOptions(int argc, char** argv, HostOptions& opt, bool& help, std::string* error) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next word whatever it looks like and moves `i` past it, so the loop does not read
    // it as an option: "--script --headless" names a script called "--headless".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        *error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--fullscreen") {
      opt.fullscreen = true;
    } else if (a == "--script") {
      if (!value(opt.script)) return false;
    } else if (a == "--data-dir") {
      if (!value(opt.dataDir)) return false;
    } else if (a == "--assets") {
      if (!value(opt.assetDir)) return false;
    } else if (a == "--art-dir") {
      if (!value(opt.artDir)) return false;
    } else if (a == "--art-scale") {
      if (!value(v)) return false;
      // The range is tested in the negative so that a NaN, which fails every comparison, would be
      // refused too.
      if (!parseDecimal(v, &opt.artScale) || !(opt.artScale > 0 && opt.artScale <= kMaxArtDensity)) {
        *error =
            "--art-scale takes a number above 0 and up to " + std::to_string(int(kMaxArtDensity)) + ", not '" + v + "'";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, opt.width, opt.height)) {
        *error = "--size takes WIDTHxHEIGHT, not '" + v + "'";
        return false;
      }
    } else if (a == "--services") {
      if (!value(v)) return false;
      auto m = parseServiceMode(v);
      if (!m) {
        *error = "--services takes 'simulated' or 'none', not '" + v + "'";
        return false;
      }
      opt.services = *m;
    } else {
      *error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Options that depend on each other are checked after the loop because they may come in either
  // order.
  if (opt.headless && opt.script.empty()) {
    *error = "--headless needs --script FILE (or - for standard input)";
    return false;
  }
  if (!opt.headless && !opt.script.empty()) {
    *error = "--script needs --headless";
    return false;
  }
  return true;
}

// Builds nothing: the stage, sound and services stay null until setUp makes them, so accessors
// such as stage() must not be used before then.
Host::Host(HostOptions opt, HostSettings settings) : opt_(std::move(opt)), settings_(std::move(settings)) {}

// sdlSound_ is null in a headless run, where this does nothing.
void Host::holdSound(bool held) {
  if (sdlSound_) sdlSound_->setPaused(held);
}

// Takes users down before what they use: the services hold a raw pointer to the service screen,
// which was built on the stage. The scheduler and assets that the stage refers to are members and
// go after this body.
Host::~Host() {
  services_.reset();
  serviceScreen_.reset();
  stage_.reset();
  renderer_.reset();
  // The plain pointer is cleared before its owner frees the player, so a holdSound call during
  // teardown cannot reach a dead object.
  sdlSound_ = nullptr;
  sound_.reset();
  // Only a folder made by mkdtemp is removed, not one given by --data-dir. A failure is left in
  // `ec` and ignored.
  if (tempDataDir_) {
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Host::emit(const nlohmann::json& e) {
  if (driver_) driver_->event(e);
}

// A folder named on the command line wins, then a temporary one for a headless run, then the
// user's own from SDL.
bool Host::makeDataDir(std::string* error) {
  std::error_code ec;
  if (!opt_.dataDir.empty()) {
    dataDir_ = opt_.dataDir;
  } else if (opt_.headless) {
    std::string tmpl = (fs::temp_directory_path(ec) / "bramblegate-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so `tmpl` must be writable and holds the
    // real path afterwards.
    if (!mkdtemp(tmpl.data())) {
      *error = "cannot make a temporary data folder";
      return false;
    }
    dataDir_ = tmpl;
    tempDataDir_ = true;
    return true;
  } else {
    char* pref = SDL_GetPrefPath(settings_.appName.c_str(), settings_.appName.c_str());
    if (!pref) {
      *error = std::string("no data folder: ") + SDL_GetError();
      return false;
    }
    // The string from SDL belongs to the caller, so it is copied before being freed.
    dataDir_ = pref;
    SDL_free(pref);
  }
  // The result in `ec` is not consulted; the is_directory test below decides, which covers a
  // folder that already existed, a failed creation and a plain file of that name.
  fs::create_directories(dataDir_, ec);
  if (!fs::is_directory(dataDir_)) {
    *error = "cannot use the data folder '" + dataDir_ + "'";
    return false;
  }
  return true;
}

// The steps depend on each other: the log sink is handed to later parts, and the stage needs the
// assets and the scheduler. On false, whatever was built so far stays in the members.
bool Host::setUp(Game& game, std::string* error) {
  if (opt_.headless) {
    events_ = [this](const nlohmann::json& e) { emit(e); };
    log_ = [this](const std::string& line) { emit({{"event", "log"}, {"text", line}}); };
  } else {
    log_ = [](const std::string& line) { std::cerr << line << '\n'; };
  }
  if (!makeDataDir(error)) return false;

  // Classes are registered before the load, which is given `code_`. The data folder is known by
  // now, but the stage is not built, so the game may keep the host here but not call stage().
  game.registerClasses(code_, *this);
  if (opt_.artScale > 0 || !kSvgRaster) assets_.usePrerenderedArt(opt_.artScale, opt_.artDir);
  // The view's settings name the root class and the default font: without them nothing else could be
  // judged, so a missing file is named itself.
  const std::string stageFile = opt_.assetDir + "/clips/stage.json";
  // symlink_status looks at the link itself, so a dangling link counts as present and is left for
  // the load to report.
  if (std::error_code ec; !std::filesystem::exists(std::filesystem::symlink_status(stageFile, ec))) {
    *error = stageFile + ": no such file";
    return false;
  }
  AssetError aerr;
  if (!assets_.load(opt_.assetDir, code_, &aerr)) {
    *error = aerr.text();
    return false;
  }
  if (assets_.artDensity() > 0) log_("art: pre-rasterised, from " + assets_.artDir());
  const StageSettings& view = assets_.settings();
  scheduler_ = std::make_unique<Scheduler>(view.rate);
  stage_ = std::make_unique<Stage>(assets_, *scheduler_);

  std::string soundDir = opt_.assetDir + "/sounds";
  if (opt_.headless) {
    sound_ = std::make_unique<RecordingSoundPlayer>(soundDir, events_, log_);
    links_ = std::make_unique<RecordingLinkOpener>(events_, log_);
    network_ = std::make_unique<SimulatedNetworkInfo>(true);
    keepAwake_ = std::make_unique<HeadlessKeepAwake>();
  } else {
    // Held by its own type first, so that sdlSound_ can be taken before ownership moves to the
    // base pointer.
    auto sound = std::make_unique<SdlSoundPlayer>(assets_.sounds(), soundDir, log_);
    sdlSound_ = sound.get();
    sound_ = std::move(sound);
    links_ = std::make_unique<SdlLinkOpener>(log_);
    network_ = deviceNetworkInfo(log_);
    keepAwake_ = std::make_unique<SdlKeepAwake>();
  }

  if (opt_.services == ServiceMode::None) {
    services_ = std::make_unique<UnsupportedServices>();
  } else {
    serviceScreen_ = std::make_unique<StageServiceScreen>(*stage_);
    SimulationSettings sim;
    sim.viewWidth = view.width;
    sim.viewHeight = view.height;
    sim.storeHost = settings_.storeHost;
    sim.storeAppId = settings_.storeAppId;
    sim.openLink = [this](const std::string& url) { links_->open(url); };
    // Captures the game by reference, so the game must outlive any use of the services.
    sim.coverGame = [&game](bool covered) { game.coveredByAdvert(covered); };
    services_ = std::make_unique<SimulatedServices>(*scheduler_, serviceScreen_.get(), sim);
  }
  return true;
}

int Host::run(Game& game) {
  if (!opt_.headless) {
    if (startVideo() != 0) {
      std::cerr << "bramblegate: no display: " << SDL_GetError() << '\n';
      return 2;
    }
    // Set only after a successful start, so the destructor does not shut down video that never
    // came up.
    sdlVideo_ = true;
  }
  if (opt_.headless) return runHeadless(game);
  return runWindow(game);
}

void Host::draw() {
  if (renderer_) renderer_->draw(*stage_);
}

bool Host::screenshot(const std::string& path, std::string* error) {
  if (!renderer_) {
    *error = "no renderer";
    return false;
  }
  // The frame's pixels are read before it is presented: a window's back buffer is undefined after that.
  renderer_->render(*stage_);
  // The result is kept rather than returned at once, so the frame is presented even when the
  // capture fails.
  bool ok = renderer_->screenshot(path, error);
  renderer_->present();
  return ok;
}

int Host::runHeadless(Game& game) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (opt_.script != "-") {
    file.open(opt_.script);
    if (!file) {
      std::cerr << "bramblegate: cannot read the script '" << opt_.script << "'\n";
      return 2;
    }
    in = &file;
  }
  return runScript(game, *in, std::cout);
}

bool Host::startHeadless(Game& game, std::ostream& out, std::string* error) {
  // The driver exists before anything starts, so the first log lines and screen events reach it; the
  // parts it reaches are filled in as they are built.
  driverHost_ = DriverHost{};
  // This first driver has an empty host and serves only to write events while setUp runs.
  driver_ = std::make_unique<ScriptDriver>(driverHost_, out);
  if (!setUp(game, error)) return false;
  // The view is drawn at --size when given (screenshots the size of a device's), else at design size.
  int w = opt_.width ? opt_.width : viewPixels(assets_.settings().width);
  // A fractional side is rounded up, so 640.5 becomes 641; a side below 1 gives 0 and is refused
  // below.
  int h = opt_.height ? opt_.height : viewPixels(assets_.settings().height);
  if (!w || !h) {
    *error = "the design view " + std::to_string(assets_.settings().width) + "x" +
             std::to_string(assets_.settings().height) + " is out of range";
    return false;
  }
  renderer_ = Renderer::headless(w, h, error);
  if (!renderer_) return false;
  renderer_->setLog(log_);
  // Nothing is drawn between commands: the view is drawn on demand for screenshots.
  scheduler_->setTickHandler([this] {
    stage_->tick();
    // No frame is drawn after a tick, so the dirty mark is dropped here.
    stage_->clearDirty();
  });
  DriverHost& dh = driverHost_;
  dh.stage = stage_.get();
  dh.scheduler = scheduler_.get();
  dh.state = &stateFields_;
  dh.root = &rootFields_;
  dh.activate = [&game] { game.activate(); };
  dh.deactivate = [&game] { game.deactivate(); };
  dh.quit = [this, &game] {
    game.quitting();
    quit_.request();
  };
  dh.ended = [this] { return quit_.requested(); };
  dh.network = [this](bool up) {
    if (auto* sim = dynamic_cast<SimulatedNetworkInfo*>(network_.get())) sim->setUp(up);
  };
  dh.service = [this](const std::vector<std::string>& w, std::string* err) { return services_->command(w, err); };
  dh.screenshot = [this](const std::string& path, std::string* err) { return screenshot(path, err); };
  // The driver takes its host by value, so filling driverHost_ does not reach the first driver and
  // a second one replaces it. It keeps a reference to `out`, which must outlive it.
  driver_ = std::make_unique<ScriptDriver>(dh, out);

  stage_->buildRoot([this](Clip& root) {
    // The observer ignores the state number and reports the label the root has at that moment.
    root.setStateObserver([this, &root](int) { emit({{"event", "screen"}, {"label", root.currentLabel()}}); });
  });
  // The root exists by now, and the driver already points at these two registries, so fields added
  // here are visible to it.
  game.registerFields(stateFields_, rootFields_);
  renderer_->draw(*stage_);  // the first frame, as the window would show it at start
  return true;
}

int Host::runScript(Game& game, std::istream& in, std::ostream& out) {
  std::string error;
  if (!startScript(game, out, &error)) {
    std::cerr << "bramblegate: " << error << '\n';
    return 2;
  }
  // The status returned by run is not used; endScript works it out from the same driver.
  driver_->run(in);
  return endScript(game);
}

// On failure the driver is dropped, which makes a later runLine return false and endScript return
// 2.
bool Host::startScript(Game& game, std::ostream& out, std::string* error) {
  if (startHeadless(game, out, error)) return true;
  driver_.reset();
  return false;
}

// False means an error or a line that was not run. Only lines that are run advance the number,
// starting from 1.
bool Host::runLine(const std::string& line) {
  if (!driver_ || driver_->quitRequested()) return false;
  return driver_->runLine(line, ++scriptLines_);
}

// Call it once a run: the driver is kept, so a second call could tell the game again that it is
// quitting.
int Host::endScript(Game& game) {
  if (!driver_) return 2;
  if (!driver_->quitRequested()) game.quitting();  // the script ran out: the process ends as if closed
  return driver_->failed() ? 1 : 0;
}

}  // namespace bg
