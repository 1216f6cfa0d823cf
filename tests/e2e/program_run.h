#pragma once
// Runs the game's program headless on a driver script in a fresh process, with a data folder that outlives
// the run (so a later run continues what this one saved), and reads its JSON lines back. Also the shipped
// solution script, cut into its legs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/kv_store.h"

namespace bg::test {

/// Milliseconds from start until the loader has brought the menu (5 s wait + 273 states at 30 a second).
inline constexpr int kMenuMs = 5000 + 273 * 1000 / 30 + 100;

/// A data folder of its own, removed with the object.
class DataDir {
 public:
  DataDir() {
    char tmpl[] = "/tmp/bg-e2e-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~DataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  DataDir(const DataDir&) = delete;
  DataDir& operator=(const DataDir&) = delete;
  const std::string& path() const { return path_; }

  /// Stores the ad-free setting where the game reads it at start.
  void setAdFree() const {
    auto store = KeyValueStore::open(path_, "adFreeQZR", {});
    store->set("adFree", true);
    ASSERT_TRUE(store->flush());
  }

 private:
  std::string path_;
};

/// What one run of the program wrote, and how it ended.
struct ProgramRun {
  int status = -1;
  std::vector<nlohmann::json> lines;

  /// The last line answering `reply` ("dump", "tree", ...); null when there is none.
  nlohmann::json last(const std::string& reply) const {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->is_object() && it->value("reply", "") == reply) return *it;
    return {};
  }
  /// The error lines, as text.
  std::string errors() const {
    std::string e;
    for (const auto& j : lines)
      if (j.is_object() && j.contains("error")) e += j.dump() + "\n";
    return e;
  }
};

/// Runs the shell command `cmd` (the program, however it is started) and reads its JSON lines and status.
inline ProgramRun runCommand(const std::string& cmd) {
  ProgramRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[1 << 16];
  std::string line;
  while (fgets(buf, sizeof buf, p)) {
    line += buf;
    if (line.back() != '\n') continue;
    run.lines.push_back(nlohmann::json::parse(line, nullptr, false));
    line.clear();
  }
  const int st = pclose(p);
  run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return run;
}

/// Runs the program on `script` with the data folder `dir`, as a fresh process.
inline ProgramRun runProgram(const DataDir& dir, const std::string& script) {
  std::string path = dir.path() + "/script.txt";
  std::ofstream(path) << script;
  return runCommand(std::string(BG_BINARY) + " --headless --script " + path + " --data-dir " + dir.path());
}

/// The splash sat through to the menu; with adverts, its interstitial closed by its close button.
inline std::string toMenu(bool adverts) {
  std::string s = "wait " + std::to_string(kMenuMs) + "\n";
  if (adverts) s += "press 740 40\nrelease 740 40\nwait 0\n";
  return s;
}

/// The legs of the solution script (each from its "# leg:" line to the next), in order.
inline std::vector<std::string> solutionLegs() {
  std::ifstream in(BG_TESTS_DIR "/e2e/solution_path.txt");
  EXPECT_TRUE(in) << "tests/e2e/solution_path.txt";
  std::vector<std::string> legs;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("# leg:", 0) == 0) legs.emplace_back();
    if (!legs.empty()) legs.back() += l + "\n";
  }
  return legs;
}

/// The whole solution script from the menu to the final page.
inline std::string solutionPath() {
  std::string s;
  for (const auto& leg : solutionLegs()) s += leg;
  return s;
}

}  // namespace bg::test
