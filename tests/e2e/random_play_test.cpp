// Random play: a seeded player taps and drags whatever the game reports as clickable, presses at random
// points, waits, leaves the app and comes back, ends the process and continues, and plays again; after
// every step the game's invariants hold. The player knows no puzzle: it reads the clip tree the driver
// reports, so it plays whatever game the tree holds.
//
// A random player alone gets little past the first scenes, so the run is cut into episodes: each starts a
// new game in a fresh data folder, replays the solution path (tests/e2e/solution_path.txt) up to a seeded
// line (a leg boundary or a line inside a leg, where something may still be moving), and plays randomly
// from there. The invariants are so checked deep in the game: a full strip, counted items carried, locks
// half dialled, boards mid-swap, the adverts of later play.
//
// BG_RANDOM_PLAY_SEED and BG_RANDOM_PLAY_MINUTES (minutes of virtual play) choose another run; the long one
// is scripts/random-play.sh. A failure names the seed and writes the script played so far to a file (as
// does BG_RANDOM_PLAY_SCRIPT=FILE for any run), which the program replays (`bramblegate --headless --script FILE`, one
// process per "# process" section, the data folder emptied at each "# episode" line).
// BG_RANDOM_PLAY_EPISODE sets the minutes of random play in an episode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/game/driver_process.h"

namespace bg::test {
namespace {

using nlohmann::json;

// The design view the driver's coordinates live in.
constexpr double kViewWidth = 800, kViewHeight = 480;
// Screens: the menu and the screens before it, the scenes, the final page.
constexpr int kLastMenuScreen = 3, kFirstScene = 4, kLastScene = 9;
// From start until the loader has brought the menu (5 s wait and the loader clip), with a margin.
constexpr int kSplashMs = 15200;
// A wait this long with no input lets every animation, flight and reaction of the game end.
constexpr int kSettledMs = 10000;
// Points a counted second adds to the score.
constexpr int kPointsPerSecond = 7;
// The CI run: its seed and its minutes of virtual play.
constexpr unsigned kDefaultSeed = 13;
constexpr double kDefaultMinutes = 10;
// Virtual minutes of random play in one episode, after its replayed prefix (BG_RANDOM_PLAY_EPISODE).
constexpr double kDefaultEpisodeMinutes = 2.5;
// The solution path's advert breaks, as in its own test: after these legs, the player stands still until
// the 420 s of play since the last advert are up, sits through the countdown and closes the interstitial.
constexpr std::pair<size_t, int> kAdvertBreaks[] = {{0, 366000}, {3, 340000}};
// Lines of the script shown in a failure message.
constexpr size_t kShownLines = 25;

unsigned envNumber(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? unsigned(std::strtoul(v, nullptr, 10)) : fallback;
}

double envMinutes(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

// One clip of the last tree, flattened.
struct Node {
  std::string path;  // dot path from the root view, as `tap` takes it
  std::string name;
  bool shown = false;  // it and every parent visible
  bool clickable = false;
  double x = 0, y = 0, w = 0, h = 0;
  std::string label;
  bool above = false;  // on the layer above the game (an advert): no path reaches it, a tap goes to its point

  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  bool inView() const { return w > 0 && h > 0 && cx() >= 0 && cx() < kViewWidth && cy() >= 0 && cy() < kViewHeight; }
};

void flatten(const json& children, const std::string& path, bool parentShown, bool above, std::vector<Node>& out) {
  for (const json& c : children) {
    Node node;
    node.above = above;
    node.name = c.value("name", "");
    node.path = path.empty() ? node.name : path + "." + node.name;
    node.shown = parentShown && c.value("visible", false);
    node.clickable = c.value("clickable", false);
    const json& b = c["bounds"];
    node.x = b[0], node.y = b[1], node.w = b[2], node.h = b[3];
    node.label = c.value("label", "");
    out.push_back(node);
    // A clip without a name cannot be reached by a path, nor can anything below it.
    if (!node.name.empty()) flatten(c["children"], node.path, node.shown, above, out);
  }
}

bool isFlagArray(const json& v) {
  if (!v.is_array() || v.empty() || v[0] != "") return false;
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i] != "true" && v[i] != "false") return false;
  return true;
}

class RandomPlayer {
 public:
  RandomPlayer(unsigned seed, double minutes, double episodeMinutes)
      : seed_(seed), rng_(seed), targetMs_(minutes * 60 * 1000), episodeMs_(episodeMinutes * 60 * 1000) {
    char tmpl[] = "/tmp/bg-random-play-XXXXXX";
    dataDir_ = mkdtemp(tmpl);
    for (const std::string& leg : solutionLegs()) {
      legs_.emplace_back();
      std::istringstream in(leg);
      for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') legs_.back().push_back(l);
    }
  }
  ~RandomPlayer() {
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  /// Plays until the virtual time is up or an invariant fails; the failure, or empty.
  std::string play() {
    if (legs_.empty()) fail("no legs in the solution path");
    while (failure_.empty() && virtualMs_ < targetMs_) {
      startEpisode();
      const double episodeEnd = std::min(targetMs_, virtualMs_ + episodeMs_);
      while (failure_.empty() && virtualMs_ < episodeEnd) {
        ++steps_;
        step();
      }
    }
    if (failure_.empty() && game_ && !game_->finish())
      fail("the program did not end cleanly: " + describeExit(game_->waitExit()));
    if (const char* keep = std::getenv("BG_RANDOM_PLAY_SCRIPT")) writeScript(keep);
    return failure_;
  }
  int steps() const { return steps_; }
  int processes() const { return processes_; }
  int episodes() const { return episodes_; }
  /// What the run reached: screens shown, the most items held and the most flags set at once.
  std::string reached() const {
    std::string screens;
    for (int s : screensSeen_) screens += (screens.empty() ? "" : ",") + std::to_string(s);
    return "screens " + screens + ", at most " + std::to_string(mostHeld_) + " items held and " +
           std::to_string(mostFlags_) + " flags set";
  }
  double virtualMinutes() const { return virtualMs_ / 60000; }

 private:
  // --- what the player does

  void step() {
    const int roll = pick(0, 999);
    if (roll < 400) return tapSomething();
    if (roll < 600) return dragSomething();
    if (roll < 680) return pressAtRandom();
    if (roll < 920) return waitAWhile();
    if (roll < 970) return leaveAndComeBack();
    if (roll < 990) return closeAdverts();
    if (roll < 997) return restart();
    return finishTheGame();
  }

  // A clip tapped less often so far is likelier to be tapped: the player explores rather than repeats.
  void tapSomething() {
    std::vector<const Node*> can;
    std::vector<double> weights;
    for (const Node& n : nodes_) {
      if (!n.clickable || !n.shown || !n.inView()) continue;
      can.push_back(&n);
      weights.push_back(1.0 / (1 + taps_[n.path]));
    }
    if (can.empty()) return waitAWhile();
    const Node& chosen = *can[std::discrete_distribution<size_t>(weights.begin(), weights.end())(rng_)];
    ++taps_[chosen.path];
    tap(chosen);
  }

  void tap(const Node& n) {
    if (!n.above) return act({"tap " + n.path});
    const std::string at = std::to_string(n.cx()) + " " + std::to_string(n.cy());
    act({"move " + at, "press " + at, "release " + at});
  }

  void dragSomething() {
    std::vector<const Node*> icons, sources, targets, dropTargets;
    for (const Node& n : nodes_) {
      if (!n.shown || !n.inView() || n.above) continue;
      targets.push_back(&n);
      if (n.name.starts_with("mchit")) dropTargets.push_back(&n);
      if (!n.clickable) continue;
      sources.push_back(&n);
      if (n.path.starts_with("pannals.") && n.name.starts_with("md")) icons.push_back(&n);
    }
    if (sources.empty()) return waitAWhile();
    const auto& from = !icons.empty() && pick(0, 9) < 8 ? icons : sources;
    const auto& to = !dropTargets.empty() && pick(0, 1) == 0 ? dropTargets : targets;
    act({"drag " + from[pick(0, int(from.size()) - 1)]->path + " " + to[pick(0, int(to.size()) - 1)]->path + " " +
         std::to_string(pick(1, 12))});
  }

  void pressAtRandom() {
    std::vector<std::string> lines{"press " + point()};
    for (int i = pick(0, 3); i > 0; --i) lines.push_back("move " + point());
    lines.push_back("release " + point());
    act(lines);
  }

  void waitAWhile() {
    static constexpr int kWaits[] = {0, 16, 100, 300, 700, 1500, 3000, 0, 100, 700, 1500, 3000, kSettledMs, 30000};
    const int ms = kWaits[pick(0, int(std::size(kWaits)) - 1)];
    act({"wait " + std::to_string(ms)}, ms);
  }

  void leaveAndComeBack() { act({"deactivate", "wait " + std::to_string(pick(0, 5000)), "activate"}); }

  // The player closes an advert that is up.
  void closeAdverts() {
    for (const Node& n : nodes_)
      if (n.above && n.shown && n.name == "close_btn") return tap(n);
    waitAWhile();
  }

  // The app is sent to the background (which saves) and the process ends; a new one starts and sits
  // through the splash. The random taps then choose between Continue and Play on the menu.
  void restart() {
    act({"deactivate"});
    if (!failure_.empty()) return;
    if (!game_->finish()) return fail("the program did not end cleanly: " + describeExit(game_->waitExit()));
    startProcess();
  }

  // No random player reaches the exit: it is opened in the state store, saved, and the next start's Continue
  // goes to the final page, whose play-again button the random taps then find.
  void finishTheGame() {
    const int screen = dump_.value("screen", 0);
    const json& exit = dump_["state"]["KeyHitArr"];
    if (screen < kFirstScene || screen > kLastScene || !isFlagArray(exit)) return waitAWhile();
    json opened = exit;
    opened[opened.size() - 1] = "true";
    act({"set KeyHitArr " + opened.dump()});
    restart();
  }

  // --- episodes

  // Ends the last episode's process, empties the data folder and starts a new game, which replays the
  // solution path up to a seeded line: the legs before a seeded leg, then a seeded number of its lines.
  void startEpisode() {
    ++episodes_;
    if (game_) {
      act({"deactivate"});
      if (!failure_.empty()) return;
      if (!game_->finish()) return fail("the program did not end cleanly: " + describeExit(game_->waitExit()));
      game_.reset();
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ec))
      std::filesystem::remove_all(entry.path(), ec);
    const size_t leg = size_t(pick(0, int(legs_.size()) - 1));
    // The first leg's first two lines start the game from the menu.
    const size_t lines = size_t(pick(leg == 0 ? 2 : 0, int(legs_[leg].size()) - 1));
    script_.push_back("# episode " + std::to_string(episodes_) +
                      ": a new game (empty the data folder), the path to line " + std::to_string(lines) + " of leg " +
                      std::to_string(leg + 1));
    startProcess();
    if (!failure_.empty()) return;
    std::vector<std::string> prefix;
    for (size_t i = 0; i <= leg; ++i) {
      const auto& l = legs_[i];
      prefix.insert(prefix.end(), l.begin(), i < leg ? l.end() : l.begin() + long(lines));
      for (const auto& [after, idleMs] : kAdvertBreaks) {
        if (after != i || i >= leg) continue;
        for (const std::string& b : {"wait " + std::to_string(idleMs), std::string("wait 4500"),
                                     std::string("tap overlay.service_interstitial.close_btn"), std::string("wait 0")})
          prefix.push_back(b);
      }
    }
    // The path is known to be sound: its lines go in as one step, and the invariants are checked at its end.
    act(prefix, 0, false);
  }

  // --- running the process

  void startProcess() {
    ++processes_;
    script_.push_back("# process " + std::to_string(processes_));
    game_ = std::make_unique<DriverProcess>(dataDir_);
    if (!game_->started()) return fail("cannot start " BG_BINARY);
    baseline_.clear();
    act({"wait " + std::to_string(kSplashMs), "service admob close", "wait 0"});
  }

  // Sends the step's lines, then reads the state back and checks every invariant. `quietMs` is how long the
  // step waited without any input.
  // `played` counts the waits as random play.
  void act(const std::vector<std::string>& lines, int quietMs = 0, bool played = true) {
    if (!failure_.empty()) return;
    for (const std::string& l : lines) {
      script_.push_back(l);
      if (played && l.starts_with("wait ")) virtualMs_ += std::stod(l.substr(5));
      if (!game_->send(l)) return ended({});
    }
    std::vector<json> seen;
    for (const char* ask : {"dump", "tree"}) {
      // Error lines of the step's own lines come before this reply.
      std::optional<json> reply = game_->send(ask) ? game_->readLine() : std::nullopt;
      for (; reply && !(reply->is_object() && reply->contains("reply")); reply = game_->readLine())
        seen.push_back(*reply);
      if (!reply) return ended(seen);
      (std::string(ask) == "dump" ? dump_ : tree_) = *reply;
    }
    for (const json& j : seen)
      if (j.is_object() && j.contains("error")) return fail("error line: " + j.dump());
    nodes_.clear();
    flatten(tree_["tree"]["children"], "", tree_["tree"].value("visible", false), false, nodes_);
    flatten(tree_["overlay"], "", true, true, nodes_);
    check(quietMs);
  }

  // The program stopped answering. A player's way out (the menu's quit) ends it with status 0, and the
  // player starts it again; anything else is a failure.
  void ended(const std::vector<json>& seen) {
    if (game_->hung()) return fail("the program answered nothing for a minute");
    const int status = game_->waitExit();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the program ended: " + describeExit(status));
    for (const json& j : seen)
      if (j.is_object() && j.contains("error")) return fail("error line: " + j.dump());
    startProcess();
  }

  // --- the invariants

  void check(int quietMs) {
    const json& root = dump_["root"];
    const json& state = dump_["state"];
    const int screen = dump_.value("screen", 0);
    screensSeen_.insert(screen);
    mostHeld_ = std::max(mostHeld_, root["array"].size());

    // No item twice in the order array.
    const json& array = root["array"];
    std::set<int> ids;
    for (const json& id : array)
      if (!ids.insert(id.get<int>()).second) return fail("item " + id.dump() + " twice in Ads.array " + array.dump());

    // The score is 7 points a counted second.
    if (root["score"] != kPointsPerSecond * root["timerunss"].get<int>()) {
      return fail("score " + root["score"].dump() + " for " + root["timerunss"].dump() + " counted seconds");
    }

    // Within one game a flag only goes from "false" to "true". A new game starts on the menu.
    if (screen <= kLastMenuScreen) baseline_.clear();
    for (const auto& [name, v] : state.items()) {
      if (!isFlagArray(v)) continue;
      auto& before = baseline_[name];
      for (size_t i = 1; i < v.size() && i < before.size(); ++i)
        if (before[i] == "true" && v[i] == "false")
          return fail(name + "[" + std::to_string(i) + "] went back to \"false\"");
      before = v.get<std::vector<std::string>>();
    }
    size_t set = 0;
    for (const auto& [name, v] : baseline_) set += size_t(std::count(v.begin(), v.end(), "true"));
    mostFlags_ = std::max(mostFlags_, set);

    const bool inputOn = tree_["tree"].value("input", true);
    // After a long quiet wait nothing the game runs may still hold the input, unless an advert countdown runs.
    if (quietMs >= kSettledMs && !inputOn && screen >= kFirstScene && !countdownRunning()) {
      return fail("input still off after " + std::to_string(quietMs) + " ms without any input");
    }

    // Every held icon stands on the marker of its place in the strip, once no flight moves one.
    if (inputOn && screen >= kFirstScene && screen <= kLastScene) {
      std::map<std::string, const Node*> byPath;
      for (const Node& n : nodes_) byPath[n.path] = &n;
      for (size_t i = 0; i < array.size(); ++i) {
        const std::string icon = "pannals.content.md" + array[i].dump();
        const std::string marker = "pannals.content.nn" + std::to_string(i);
        const Node* ic = byPath.count(icon) ? byPath[icon] : nullptr;
        const Node* mk = byPath.count(marker) ? byPath[marker] : nullptr;
        if (!ic || !mk) return fail("no " + (ic ? marker : icon) + " for the strip " + array.dump());
        if (ic->x != mk->x || ic->y != mk->y) {
          return fail(icon + " at (" + std::to_string(ic->x) + ", " + std::to_string(ic->y) + "), its marker " +
                      marker + " at (" + std::to_string(mk->x) + ", " + std::to_string(mk->y) + ")");
        }
      }
    }
  }

  // The advert countdown's holder shows its countdown label.
  bool countdownRunning() const {
    for (const Node& n : nodes_)
      if (n.name == "nMc" && n.label == "adv") return true;
    return false;
  }

  void fail(const std::string& what) {
    if (!failure_.empty()) return;
    const std::string file = "/tmp/bg-random-play-" + std::to_string(seed_) + ".txt";
    writeScript(file);
    std::ostringstream msg;
    msg << what << "\n  seed " << seed_ << ", step " << steps_ << ", " << virtualMs_ / 1000
        << " s of virtual play, screen " << dump_.value("screen", 0) << "; the script is in " << file
        << "; its last lines:\n";
    for (size_t i = script_.size() > kShownLines ? script_.size() - kShownLines : 0; i < script_.size(); ++i)
      msg << "    " << script_[i] << '\n';
    failure_ = msg.str();
  }

  void writeScript(const std::string& file) const {
    std::ofstream out(file);
    for (const std::string& l : script_) out << l << '\n';
  }

  // --- chance

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string point() {
    return std::to_string(pick(0, int(kViewWidth) - 1)) + " " + std::to_string(pick(0, int(kViewHeight) - 1));
  }

  unsigned seed_;
  std::mt19937 rng_;
  double targetMs_, episodeMs_, virtualMs_ = 0;
  int steps_ = 0, processes_ = 0, episodes_ = 0;
  std::vector<std::vector<std::string>> legs_;  // the solution path's lines, comments left out, by leg
  std::string dataDir_;
  std::unique_ptr<DriverProcess> game_;
  std::vector<std::string> script_;
  json dump_, tree_;
  std::vector<Node> nodes_;
  std::map<std::string, std::vector<std::string>> baseline_;
  std::map<std::string, int> taps_;  // taps so far, by path
  std::set<int> screensSeen_;
  size_t mostHeld_ = 0, mostFlags_ = 0;
  std::string failure_;
};

TEST(RandomPlay, EveryInvariantHoldsAfterEveryStepOfASeededRun) {
  const unsigned seed = envNumber("BG_RANDOM_PLAY_SEED", kDefaultSeed);
  RandomPlayer player(seed, envMinutes("BG_RANDOM_PLAY_MINUTES", kDefaultMinutes),
                      envMinutes("BG_RANDOM_PLAY_EPISODE", kDefaultEpisodeMinutes));
  const std::string failure = player.play();
  EXPECT_EQ(failure, "");
  std::cout << "random play, seed " << seed << ": " << player.steps() << " steps, " << player.virtualMinutes()
            << " virtual minutes, " << player.episodes() << " episodes, " << player.processes() << " processes; "
            << player.reached() << '\n';
}

}  // namespace
}  // namespace bg::test
