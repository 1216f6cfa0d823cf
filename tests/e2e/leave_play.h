#pragma once
// A player of the shipped game in a process of its own, for tests that leave the game at a chosen moment and
// continue it in a new process: it plays the solution path's lines one at a time (sitting through an advert
// countdown when one is due), holds a drag without letting go, leaves, continues from the menu, and finishes
// a continued game from the legs of the solution path and the game's state (ResumeAndFinish).
#include <algorithm>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "tests/e2e/program_run.h"
#include "tests/game/driver_process.h"

namespace bg::test {

/// One line of the solution path (comments left out) and the leg it belongs to.
struct PathLine {
  std::string text;
  size_t leg;
};

/// The solution path's lines, in order.
inline std::vector<PathLine> pathLines() {
  std::vector<PathLine> out;
  const std::vector<std::string> legs = solutionLegs();
  for (size_t l = 0; l < legs.size(); ++l) {
    std::istringstream in(legs[l]);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') out.push_back({line, l});
  }
  return out;
}

/// Where the player stands: the screen, the open close-up ("" for none) and whether the examine panel is up.
struct Place {
  int screen = 0;
  std::string closeUp;
  bool panel = false;
  bool operator==(const Place&) const = default;
};

/// The scene screens, the only ones a continued game walks between.
inline bool isScene(int screen) { return screen >= 4 && screen <= 9; }

/// The game in a process of its own, played one line at a time as a player would.
class Player {
 public:
  /// Seconds of play before an advert countdown under which the player stands still and sits through it
  /// before the next line: more than the longest wait of the solution path, so no countdown starts in one.
  static constexpr double kAdvertSoonS = 10;
  /// The countdown (122 states) and the interstitial it brings.
  static constexpr int kCountdownMs = 4500;

  /// Starts the program in `dataDir` (adverts simulated, or `--services none`) and sits through the splash.
  Player(const std::string& dataDir, bool adverts)
      : game_(dataDir, adverts ? std::vector<std::string>{} : std::vector<std::string>{"--services", "none"}) {
    alive_ = game_.started();
    std::istringstream in(toMenu(adverts));
    for (std::string l; alive_ && std::getline(in, l);) send(l);
  }

  /// Whether the program still answers.
  bool alive() const { return alive_; }

  /// Sends `line` and reads what it wrote, up to a `get` sent behind it. False when the line was refused (its
  /// error in `error`) or the program stopped answering.
  bool send(const std::string& line, std::string* error = nullptr) {
    if (!alive_ || !game_.send(line) || !game_.send("get Ads.timeCnt")) return alive_ = false;
    bool refused = false;
    while (std::optional<nlohmann::json> j = game_.readLine()) {
      if (!j->is_object()) continue;
      if (j->contains("error")) {
        refused = true;
        if (error) *error = j->value("error", "");
      } else if (j->value("reply", "") == "get" && j->value("name", "") == "Ads.timeCnt") {
        timeCnt_ = (*j)["value"].is_number() ? (*j)["value"].get<double>() : 0;
        return !refused;
      } else if (j->contains("reply")) {
        reply_ = *j;
      }
    }
    return alive_ = false;
  }

  /// Plays one line as a player: first sits through an advert countdown that would start within it.
  bool play(const std::string& line, std::string* error = nullptr) {
    sitThroughAdvert();
    return send(line, error);
  }

  /// The reply of a `dump`, `tree` or `get` command, or null.
  nlohmann::json ask(const std::string& command) {
    reply_ = nullptr;
    send(command);
    return reply_;
  }
  /// The value of a field the driver reads; its type's empty value once the program has ended.
  nlohmann::json value(const std::string& field) {
    const nlohmann::json v = ask("get " + field).value("value", nlohmann::json());
    return v.is_null() ? nlohmann::json(0) : v;
  }

  /// Where the player stands now.
  Place place() {
    Place p;
    p.screen = value("lastFrame").get<int>();
    const nlohmann::json open = value("Ads.MClip");
    if (value("TopCount").get<int>() != 0 && open.is_string()) p.closeUp = open.get<std::string>();
    p.panel = value("DragClip") == true;
    return p;
  }

  /// The centre of the clip at `path` as `tree` reports it, if it is shown.
  std::optional<Point> centre(const std::string& path) {
    const nlohmann::json t = ask("tree " + path);
    if (!t.contains("tree") || !t["tree"].value("visible", false)) return std::nullopt;
    const nlohmann::json& b = t["tree"]["bounds"];
    return Point{b[0].get<double>() + b[2].get<double>() / 2, b[1].get<double>() + b[3].get<double>() / 2};
  }
  /// Whether the clip at `path` offers a click (the hand pointer).
  bool clickable(const std::string& path) {
    const nlohmann::json t = ask("tree " + path);
    return t.contains("tree") && t["tree"].value("clickable", false);
  }

  /// A `drag FROM TO STEPS` line played without its release: the pointer stays down on the last step.
  bool holdDrag(const std::string& from, const std::string& to, int steps) {
    const std::optional<Point> a = centre(from), b = centre(to);
    if (!a || !b) return false;
    auto at = [](Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    bool ok = send("move " + at(*a)) && send("press " + at(*a));
    for (int i = 1; ok && i <= steps; ++i)
      ok = send("move " + at({a->x + (b->x - a->x) * i / steps, a->y + (b->y - a->y) * i / steps}));
    return ok;
  }

  /// The app goes to the background (which saves) and the process is killed there, as a phone's system may.
  void leaveAndKill() {
    send("deactivate");
    game_.kill(SIGKILL);
    game_.waitExit();
    alive_ = false;
  }

  /// Continue on the menu.
  bool continueGame() { return send("tap loadbtn") && send("wait 0"); }

  /// Ends the program by the end of its script; true when it exited by itself: status 0, or 1 when a line
  /// was refused (the finishing player has its lines refused for what is already done).
  bool finish() {
    game_.finish();
    const int st = game_.waitExit();
    return WIFEXITED(st) && WEXITSTATUS(st) <= 1;
  }

 private:
  void sitThroughAdvert() {
    if (timeCnt_ <= 0 || timeCnt_ > kAdvertSoonS) return;
    const int ms = int(timeCnt_ * 1000) + 500;
    send("wait " + std::to_string(ms));
    send("wait " + std::to_string(kCountdownMs));
    send("tap overlay.service_interstitial.close_btn");  // refused when no advert came (no network, no fill)
    send("wait 0");
  }

  DriverProcess game_;
  bool alive_ = false;
  double timeCnt_ = 0;
  nlohmann::json reply_;
};

/// What a continued game had to do again, by kind of line.
inline std::string lineKind(const std::string& line) {
  static const std::regex walk(
      R"(tap ((Right|Left|Down)_btn|panel\.btn|Clip\d+\.mv\d+(\.door1)?|pannals\.content\.md\d+))");
  static const std::regex code(R"((tap .*\.box1\.(d|m)\d+|drag .*\.box1\.r\d+ .*))");
  if (std::regex_match(line, walk)) return "walk";
  static const std::regex door(R"(tap .*\.box1\.(door\d*|open\d+door))");
  if (std::regex_match(line, code)) return "code";
  if (std::regex_match(line, door)) return "door";
  if (line.starts_with("press ") || line.starts_with("move ") || line.starts_with("release ")) return "pointer";
  if (line.starts_with("drag pannals.")) return "use";
  return "take";
}

/// The solution path played once, with where the player stood before each line and the moves between scenes
/// it made: what ResumeAndFinish needs to replay a leg from its start.
struct PathMap {
  std::vector<PathLine> lines;
  std::vector<Place> before;                        // the place before each line
  std::map<std::pair<int, int>, std::string> ways;  // a line that walks from one scene to the next
  std::vector<size_t> legStart;                     // each leg's first line played in a scene
  std::string error;

  static PathMap record(const std::string& dataDir, bool adverts) {
    PathMap m;
    m.lines = pathLines();
    Player p(dataDir, adverts);
    for (size_t i = 0; i < m.lines.size() && m.error.empty(); ++i) {
      m.before.push_back(p.place());
      std::string why;
      if (!p.play(m.lines[i].text, &why)) m.error = "line " + std::to_string(i) + " " + m.lines[i].text + ": " + why;
    }
    if (m.error.empty()) m.before.push_back(p.place());
    p.finish();
    for (size_t i = 0; m.error.empty() && i < m.lines.size(); ++i) {
      const Place &a = m.before[i], &b = m.before[i + 1];
      if (isScene(a.screen) && isScene(b.screen) && a.screen != b.screen && a.closeUp.empty() && !a.panel)
        m.ways.emplace(std::pair{a.screen, b.screen}, m.lines[i].text);
      if (m.legStart.size() <= m.lines[i].leg && isScene(a.screen)) m.legStart.push_back(i);
    }
    return m;
  }
};

/// The outcome of finishing a continued game.
struct Finished {
  bool won = false;
  std::string why;                       // what is wrong at the end, when not won
  std::map<std::string, int> redone;     // lines of the leg played again that still acted, by kind
  std::vector<std::string> redoneLines;  // those lines, but the walking ones
};

/// Takes a continued game (the player stands where Continue put it) to the final page: walks to the start of
/// the leg `leg`, plays it again from there skipping what is done (a line for another place than the player
/// stands in, a tap on what offers no click any more, a line the driver refuses), then plays the later legs.
/// `played` is the last line of the leg played before the game was left; lines up to it that still act are
/// what the save could not keep.
class ResumeAndFinish {
 public:
  ResumeAndFinish(Player& p, const PathMap& map) : p_(p), m_(map) {}

  Finished run(size_t leg, size_t played) {
    Finished f;
    // Not in a scene (Continue was not offered, the game had not begun): the whole path from the menu.
    if (!isScene(p_.place().screen)) {
      for (const PathLine& l : m_.lines) p_.play(l.text);
      return ended(f);
    }
    for (size_t l = leg; l < m_.legStart.size() && p_.alive(); ++l) {
      const size_t from = m_.legStart[l];
      walkTo(m_.before[from].screen);
      for (size_t i = from; i < m_.lines.size() && m_.lines[i].leg == l && p_.alive(); ++i) {
        const std::string& line = m_.lines[i].text;
        const bool again = l == leg && i <= played;
        if (l == leg && !line.starts_with("wait ") && p_.place() != m_.before[i]) continue;
        if (again && line.starts_with("tap ") && !p_.clickable(line.substr(4))) continue;
        const std::string kind = lineKind(line);
        // A drag of an item still held may miss (its use is done): only one that changed the game counts.
        const bool use = again && kind == "use";
        const nlohmann::json before = use ? p_.ask("dump")["state"] : nlohmann::json();
        if (!p_.play(line) || !again || line.starts_with("wait ")) continue;
        if (use && p_.ask("dump")["state"] == before) continue;
        ++f.redone[kind];
        if (kind != "walk") f.redoneLines.push_back(line);
      }
    }
    return ended(f);
  }

  /// What keeps the dump `d` from being the won game: the final page, every Done flag, an empty strip.
  static std::string whyNotWon(const nlohmann::json& d) {
    if (!d.contains("state")) return "no dump: the program ended";
    std::string why;
    if (d.value("label", "") != "finalpages") why += "on screen " + d.value("label", "") + "; ";
    for (const char* done : {"WoodDone", "ColorDone", "ArrowDone", "LeafDone", "FarmDone", "SymbolDone", "IconDone",
                             "AppleDone", "LevelDone", "BookDone", "SizeDone", "SwapMoveDone", "All_hitted"})
      if (d["state"][done] != true) why += std::string(done) + " false; ";
    if (d["root"]["array"] != nlohmann::json::array()) why += "strip " + d["root"]["array"].dump() + "; ";
    return why;
  }

 private:
  Finished& ended(Finished& f) {
    p_.play("wait 1000");
    f.why = whyNotWon(p_.ask("dump"));
    f.won = f.why.empty();
    return f;
  }
  // Closes the panel and the open close-up, then walks the scenes by the moves the path made.
  void walkTo(int screen) {
    constexpr int kTries = 20;
    for (int t = 0; t < kTries && p_.alive(); ++t) {
      const Place now = p_.place();
      if (now.panel) p_.play("tap panel.btn");
      else if (!now.closeUp.empty()) p_.play("tap Down_btn");
      else if (now.screen != screen && isScene(now.screen)) {
        if (const std::string* way = firstStep(now.screen, screen)) p_.play(*way);
        else return;
      } else {
        return;
      }
      p_.play("wait 500");  // an animation may hold the input a moment
    }
  }
  // The first move of a shortest walk between two scenes, or nullptr.
  const std::string* firstStep(int from, int to) const {
    std::map<int, const std::string*> first{{from, nullptr}};
    std::deque<int> todo{from};
    while (!todo.empty()) {
      const int at = todo.front();
      todo.pop_front();
      if (at == to) return first[at];
      for (const auto& [edge, line] : m_.ways)
        if (edge.first == at && !first.count(edge.second)) {
          first[edge.second] = first[at] ? first[at] : &line;
          todo.push_back(edge.second);
        }
    }
    return nullptr;
  }

  Player& p_;
  const PathMap& m_;
};

}  // namespace bg::test
