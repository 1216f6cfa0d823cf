#pragma once
// Probes the clock and overlay tests share: the clicks heard in a run and clips found by path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_harness.h"

namespace bg::test {

/// Clicks heard before the first reply of the run, then between each reply and the next.
inline std::vector<int> clicksPerStep(const GameHarness& h) {
  std::vector<int> counts{0};
  for (const auto& j : h.lines()) {
    if (j.contains("reply")) counts.push_back(0);
    else if (j.value("event", "") == "sound" && j.value("name", "") == "Button") ++counts.back();
  }
  return counts;
}

/// Every click heard so far in the run.
inline int clicks(const GameHarness& h) {
  int n = 0;
  for (int c : clicksPerStep(h)) n += c;
  return n;
}

/// The clip at `path` below the root; a test failure (and the root) when it is absent.
inline Clip& at(GameHarness& h, const std::string& path) {
  std::string why;
  Clip* c = h.ads().find(path, &why);
  if (!c) {
    ADD_FAILURE() << why;
    return h.ads();
  }
  return *c;
}

}  // namespace bg::test
