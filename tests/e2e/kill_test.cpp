// The game killed while it saves: a game in play is sent to the background and brought back again and
// again (each time it saves), and SIGKILL ends the process at a random moment of those saves. After each
// kill, the record on disk is one whole save (every key, all from the same save), and a fresh start offers
// Continue and restores exactly that save.
//
// Each save is told apart by `bgf`, `panelFrame` and `Ads.ksk` (saved, read by no rule), set to the save's
// number before it, and by the clock: each save comes a second of play after the last, so `timerunss`, the
// score and the clock texts move with the number (by one second a save at most: the advert countdown
// holds the clock). BG_KILLS sets the number of kills (scripts/kill-test.sh
// runs 1,000).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/kv_store.h"
#include "tests/game/driver_process.h"

namespace bg::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kStoreName = "Bramblegate";
constexpr int kSplashMs = 15200;
constexpr int kPointsPerSecond = 7;
// The kills of one run, shared by two chains of processes that run side by side.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultKills = 40;  // a sanitized start is slow; the ordinary builds make the 200
#else
constexpr int kDefaultKills = 200;
#endif
constexpr int kChains = 2;
// Saves queued after the last confirmed one, more than the process gets through before its kill.
constexpr int kQueuedSaves = 150;
// The kill comes this long (at most) after the queued saves were sent.
constexpr int kMaxKillDelayUs = 40000;

// The clock's seconds text: two digits.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

int kills() {
  const char* v = std::getenv("BG_KILLS");
  return v && *v ? std::atoi(v) : kDefaultKills;
}

// One save: tag it, count a second, save (deactivate) and come back.
std::string saveBlock(int n) {
  const std::string k = std::to_string(n);
  return "set bgf " + k + "\nset panelFrame " + k + "\nset Ads.ksk " + k + "\nwait 1000\ndeactivate\nactivate";
}

// The record as a copy of the data folder shows it, opened as the next start would open it.
std::unique_ptr<KeyValueStore> recordCopy(const std::string& dataDir, const std::string& copyDir) {
  std::error_code ec;
  fs::remove_all(copyDir, ec);
  fs::copy(dataDir, copyDir, fs::copy_options::recursive, ec);
  return KeyValueStore::open(copyDir, kStoreName, nullptr);
}

// What a chain knows of the saves made so far.
struct Chain {
  std::string dataDir, copyDir;
  std::set<std::string> keys;  // every key of a whole record
  int confirmed = -1;          // number of the last save known to have finished
  int lastSent = -1;           // number of the last save sent before the kill
  int confirmedSecs = 0;       // timerunss of the last confirmed save
  int restoredSecs = 0;        // timerunss of the record the last kill left
  std::mt19937 rng;
  std::string failure;
  int done = 0;
  int beforeLastSave = 0;  // kills that came while queued saves were still to run

  bool fail(const std::string& what) {
    if (failure.empty()) failure = "kill " + std::to_string(done + 1) + ": " + what;
    return false;
  }

  // The record left by the last kill: whole, and from one save between the last confirmed and the last sent.
  // Its number, or -1 on a failure.
  int checkRecord() {
    const std::unique_ptr<KeyValueStore> so = recordCopy(dataDir, copyDir);
    std::set<std::string> got;
    for (const auto& [k, v] : so->values()) got.insert(k);
    if (got != keys) {
      return fail("the record holds " + std::to_string(got.size()) + " keys, a whole one " +
                  std::to_string(keys.size())),
             -1;
    }
    const auto bgf = so->getInt("bgf");
    const auto panel = so->getNumber("panelFrame");
    const auto ksk = so->getInt("ksk");
    const auto secs = so->getInt("timerunss");
    const auto score = so->getInt("score");
    const auto min = so->getText("min");
    const auto sec = so->getText("sec");
    if (!bgf || !panel || !ksk || !secs || !score || !min || !sec)
      return fail("a key of the record has the wrong type"), -1;
    const int n = *bgf;
    if (n < confirmed || n > lastSent) {
      return fail("save " + std::to_string(n) + " on disk, not one of " + std::to_string(confirmed) + ".." +
                  std::to_string(lastSent)),
             -1;
    }
    // Keys from two saves would disagree here.
    if (*panel != n || *ksk != n || *secs < confirmedSecs || *secs > confirmedSecs + (n - confirmed) ||
        *score != kPointsPerSecond * *secs || *min != twoDigits(*secs / 60) || *sec != twoDigits(*secs % 60)) {
      return fail("a record mixing saves: bgf " + std::to_string(n) + ", panelFrame " + std::to_string(*panel) +
                  ", ksk " + std::to_string(*ksk) + ", timerunss " + std::to_string(*secs) + " (" +
                  std::to_string(confirmedSecs) + " at save " + std::to_string(confirmed) + "), score " +
                  std::to_string(*score) + ", clock " + *min + ":" + *sec),
             -1;
    }
    restoredSecs = *secs;
    if (n < lastSent) ++beforeLastSave;
    return n;
  }

  // One process: start, continue the last save (or start a game), confirm one save, queue many and kill.
  bool cycle() {
    int restored = 0;
    if (confirmed >= 0) {
      restored = checkRecord();
      if (restored < 0) return false;
    }
    DriverProcess game(dataDir);
    if (!game.started()) return fail("cannot start the program");
    game.send("wait " + std::to_string(kSplashMs) + "\nservice admob close\nwait 0");
    std::vector<json> seen;
    const std::optional<json> load = game.ask("tree loadbtn", &seen);
    if (!load || !load->contains("reply")) return fail("no answer on the menu: " + (load ? load->dump() : "none"));
    const json& button = (*load)["tree"];
    if (confirmed < 0) {
      game.send("tap play_btn\ntap next_btns");
    } else {
      if (button["state"] != 2 || button["clickable"] != true) return fail("no Continue after the kill");
      game.send("tap loadbtn\nwait 0");
      const std::optional<json> dump = game.ask("dump", &seen);
      if (!dump || !dump->contains("reply")) return fail("no answer after Continue");
      if ((*dump)["state"]["bgf"] != restored || (*dump)["root"]["ksk"] != restored ||
          (*dump)["root"]["timerunss"] != restoredSecs) {
        return fail("Continue restored bgf " + (*dump)["state"]["bgf"].dump() + ", timerunss " +
                    (*dump)["root"]["timerunss"].dump() + " from save " + std::to_string(restored));
      }
    }
    // The numbers go on from the restored save, as the clock does.
    const int next = restored + 1;
    game.send(saveBlock(next));
    const std::optional<json> secs = game.ask("get Ads.timerunss", &seen);
    if (!secs || !secs->contains("reply")) return fail("no answer after a save");
    for (const json& j : seen)
      if (j.is_object() && j.contains("error")) return fail("error line: " + j.dump());
    confirmedSecs = (*secs)["value"].get<int>();
    confirmed = next;
    if (keys.empty()) {
      // The first confirmed save shows what a whole record holds.
      const std::unique_ptr<KeyValueStore> first = recordCopy(dataDir, copyDir);
      for (const auto& [k, v] : first->values()) keys.insert(k);
    }

    std::string queued;
    for (int i = 1; i <= kQueuedSaves; ++i) queued += saveBlock(next + i) + "\n";
    lastSent = next + kQueuedSaves;
    game.send(queued);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, kMaxKillDelayUs)(rng)));
    game.kill(SIGKILL);
    const int st = game.waitExit();
    if (!WIFSIGNALED(st) || WTERMSIG(st) != SIGKILL)
      return fail("the program ended before its kill: " + describeExit(st));
    ++done;
    return true;
  }
};

TEST(KillWhileSaving, EveryKillLeavesOneWholeSaveThatContinueRestores) {
  const int total = kills();
  std::vector<Chain> chains(kChains);
  std::vector<std::thread> threads;
  for (int c = 0; c < kChains; ++c) {
    char tmpl[] = "/tmp/bg-kill-XXXXXX";
    chains[c].dataDir = mkdtemp(tmpl);
    chains[c].copyDir = chains[c].dataDir + "-copy";
    chains[c].rng.seed(unsigned(c + 1));
    const int share = total / kChains + (c < total % kChains ? 1 : 0);
    threads.emplace_back([&chain = chains[c], share] {
      while (chain.done < share && chain.cycle()) {
      }
      // The last kill's record is checked too.
      if (chain.failure.empty()) chain.checkRecord();
    });
  }
  for (std::thread& t : threads) t.join();
  int done = 0, early = 0;
  for (Chain& c : chains) {
    early += c.beforeLastSave;
    EXPECT_EQ(c.failure, "") << "in " << c.dataDir;
    EXPECT_FALSE(c.keys.empty());
    done += c.done;
    std::error_code ec;
    if (c.failure.empty()) fs::remove_all(c.dataDir, ec);
    fs::remove_all(c.copyDir, ec);
  }
  EXPECT_EQ(done, total);
  // Nearly every kill should land among the queued saves, not after them.
  EXPECT_GT(early, done * 9 / 10);
  std::cout << done << " kills, " << early << " of them with saves still queued\n";
}

}  // namespace
}  // namespace bg::test
