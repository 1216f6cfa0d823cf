// Any moment is a safe moment to leave: the solution path is played to one of its lines and, at a moment
// inside that line's animation or timer (or with the finger still down in a drag), the app goes to the
// background and the process is killed; a new process continues from the menu, as a player, and the generic
// finisher (ResumeAndFinish) plays on to the final page. One point is a line and a moment of the table
// below; every point must end on the final page with every Done flag and an empty strip.
//
// CI plays a seeded random sample of the points for BG_LEAVE_SWEEP_SECONDS of wall time (default 20), each
// point with or without adverts at random. scripts/leave-sweep.sh plays every point: BG_LEAVE_SWEEP_ALL=1,
// BG_LEAVE_SWEEP_ADVERTS=0|1 for one way of playing, BG_LEAVE_SWEEP_SHARD=K/N for the points of one of N
// parallel runs. BG_LEAVE_SWEEP_SEED chooses another sample. The figures are printed as one "leave sweep:"
// line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/leave_play.h"

namespace bg::test {
namespace {

// A moment to leave, after a line of the path has been played.
struct Moment {
  const char* name;
  int afterMs;      // the virtual time let pass after the line
  bool fingerDown;  // a drag line played without its release
  bool leaveTwice;  // the first Continue is left at once, and the game continued again
};

const Moment kMoments[] = {
    {"0 ms", 0, false, false},
    {"20 ms", 20, false, false},
    {"60 ms", 60, false, false},
    {"120 ms", 120, false, false},
    {"350 ms", 350, false, false},
    {"1000 ms", 1000, false, false},
    {"finger down in the drag", 0, true, false},
    {"continued twice", 0, false, true},
};

constexpr double kDefaultSeconds = 20;
constexpr unsigned kDefaultSeed = 18;
constexpr int kDefaultDragSteps = 10;
constexpr size_t kShownFailures = 10;

struct SweepPoint {
  size_t line;
  const Moment* moment;
  bool adverts;
};

double envNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

// The words of a `drag FROM TO [STEPS]` line.
bool dragWords(const std::string& line, std::string* from, std::string* to, int* steps) {
  std::istringstream in(line);
  std::string cmd;
  *steps = kDefaultDragSteps;
  in >> cmd >> *from >> *to;
  if (cmd != "drag" || to->empty()) return false;
  in >> *steps;
  return true;
}

// Plays one point; empty when the game was finished, else what went wrong. `redone` gains what the finisher
// had to play again.
std::string playPoint(const PathMap& map, const SweepPoint& pt, std::map<std::string, int>* redone,
                      std::map<std::string, int>* redoneLines) {
  DataDir dir;
  const PathLine& at = map.lines[pt.line];
  {
    Player p(dir.path(), pt.adverts);
    for (size_t i = 0; i < pt.line; ++i) {
      std::string why;
      if (!p.play(map.lines[i].text, &why)) return "the path refused " + map.lines[i].text + ": " + why;
    }
    if (pt.moment->fingerDown) {
      std::string from, to;
      int steps = 0;
      p.play("wait 0");
      if (!dragWords(at.text, &from, &to, &steps) || !p.holdDrag(from, to, steps)) return "no drag to hold";
    } else {
      p.play(at.text);
      if (pt.moment->afterMs) p.send("wait " + std::to_string(pt.moment->afterMs));
    }
    p.leaveAndKill();
  }
  if (pt.moment->leaveTwice) {
    Player p(dir.path(), pt.adverts);
    p.continueGame();
    p.leaveAndKill();
  }
  Player p(dir.path(), pt.adverts);
  // Left before the game had begun (Play and Next), nothing is kept: no Continue, and the player starts anew.
  if (!p.continueGame()) ++(*redone)["new game"];
  const Finished f = ResumeAndFinish(p, map).run(at.leg, pt.line);
  for (const auto& [kind, n] : f.redone) (*redone)[kind] += n;
  for (const std::string& l : f.redoneLines) ++(*redoneLines)[l];
  if (!p.finish()) return "the finishing process did not end by itself";
  return f.why;
}

TEST(LeaveSweep, EveryMomentToLeaveKeepsTheGameWinnable) {
  const auto started = std::chrono::steady_clock::now();
  const double budget = envNumber("BG_LEAVE_SWEEP_SECONDS", kDefaultSeconds);
  const bool all = envNumber("BG_LEAVE_SWEEP_ALL", 0) != 0;
  const double advertsWanted = envNumber("BG_LEAVE_SWEEP_ADVERTS", -1);  // -1: each point at random
  std::mt19937 rng(unsigned(envNumber("BG_LEAVE_SWEEP_SEED", kDefaultSeed)));
  size_t shard = 0, shards = 1;
  if (const char* s = std::getenv("BG_LEAVE_SWEEP_SHARD"); s && *s) {
    shard = std::strtoul(s, nullptr, 10);
    if (const char* slash = std::strchr(s, '/')) shards = std::max<size_t>(1, std::strtoul(slash + 1, nullptr, 10));
  }

  const PathMap map = [] {
    DataDir dir;
    return PathMap::record(dir.path(), false);
  }();
  ASSERT_EQ(map.error, "");

  std::vector<SweepPoint> points;
  for (size_t i = 0; i < map.lines.size(); ++i)
    for (const Moment& m : kMoments) {
      if (m.fingerDown && !map.lines[i].text.starts_with("drag ")) continue;
      const bool adverts = advertsWanted < 0 ? std::bernoulli_distribution(0.5)(rng) : advertsWanted != 0;
      points.push_back({i, &m, adverts});
    }
  std::vector<SweepPoint> mine;
  for (size_t k = 0; k < points.size(); ++k)
    if (k % shards == shard) mine.push_back(points[k]);
  if (!all) std::shuffle(mine.begin(), mine.end(), rng);

  size_t tried = 0;
  std::vector<std::string> failures;
  std::map<std::string, int> redoneLines, redonePoints, linesPlayedAgain;
  for (const SweepPoint& pt : mine) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!all && elapsed > budget) break;
    std::map<std::string, int> redone;
    const std::string why = playPoint(map, pt, &redone, &linesPlayedAgain);
    ++tried;
    for (const auto& [kind, n] : redone) {
      redoneLines[kind] += n;
      ++redonePoints[kind];
    }
    if (!why.empty()) {
      failures.push_back("line " + std::to_string(pt.line + 1) + " (" + map.lines[pt.line].text + "), " +
                         pt.moment->name + (pt.adverts ? ", adverts" : ", no adverts") + ": " + why);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::string detours;
  for (const auto& [kind, n] : redonePoints)
    detours += (detours.empty() ? "" : ", ") + kind + " at " + std::to_string(n) + " points (" +
               std::to_string(redoneLines[kind]) + " lines)";
  std::cout << "leave sweep: " << tried << " points tried of " << mine.size() << ", " << failures.size()
            << " could not finish; detours: " << (detours.empty() ? "none" : detours) << "; " << seconds
            << " s wall time\n";
  // The same figures as words for scripts/leave-sweep.sh to add up over its runs.
  std::cout << "leave sweep counts: tried " << tried << " failed " << failures.size();
  for (const auto& [kind, n] : redonePoints) std::cout << " " << kind << " " << n << " " << redoneLines[kind];
  std::cout << '\n';
  for (size_t i = 0; i < failures.size() && (all || i < kShownFailures); ++i) std::cout << "  " << failures[i] << '\n';
  // What was played again most often, walking aside: the detours' lines.
  std::vector<std::pair<int, std::string>> often;
  for (const auto& [line, n] : linesPlayedAgain) often.emplace_back(n, line);
  std::sort(often.rbegin(), often.rend());
  for (size_t i = 0; i < often.size() && i < kShownFailures; ++i)
    std::cout << "  played again " << often[i].first << "x: " << often[i].second << '\n';
  EXPECT_GT(tried, 0u);
  EXPECT_TRUE(failures.empty()) << failures.size() << " points could not finish; the first: " << failures.front();
}

}  // namespace
}  // namespace bg::test
