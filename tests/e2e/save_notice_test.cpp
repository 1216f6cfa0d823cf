// A save the disk cannot keep tells the player: the game played through the driver with a read-only data
// folder puts up the small notice when it leaves and comes back, the notice takes no input and goes after a
// few seconds, and play goes on beneath it. With a folder that keeps the save, no notice.
#include "app/save_notice.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "state/my_var.h"
#include "tests/e2e/program_run.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

// Into the first scene with the trowel taken, then a save as the game leaves and comes back, the notice's
// state then and after its time, and a step on to the next scene.
std::string leaveAndLookScript() {
  return toMenu(false) +
         "tap play_btn\ntap next_btns\ntap Clip1.trowel1\nwait 1200\n"
         "deactivate\nactivate\nwait 100\ntree\nwait 5000\ntree\ntap Right_btn\nget lastFrame\n";
}

// The notice in the overlay of one `tree` answer, or null.
nlohmann::json noticeIn(const nlohmann::json& tree) {
  for (const auto& c : tree.value("overlay", nlohmann::json::array()))
    if (c.value("name", "") == "save_notice") return c;
  return {};
}

// Runs the script with the folder read-only: a read-only bind in mounts of its own when the test is root (and
// the machine lets it have them), a folder without write permission otherwise. Empty when neither can be had.
std::string readOnlyCommand(const DataDir& dir, const std::string& script) {
  const std::string path = dir.path() + "/../" + std::filesystem::path(dir.path()).filename().string() + ".txt";
  std::ofstream(path) << script;
  const std::string run =
      std::string(BG_BINARY) + " --headless --services none --script " + path + " --data-dir " + dir.path();
  if (geteuid() != 0) {
    chmod(dir.path().c_str(), S_IRUSR | S_IXUSR);
    return run;
  }
  if (std::system("unshare -m true 2>/dev/null") != 0) return {};
  const std::string& d = dir.path();
  return "unshare -m sh -c 'mount --make-rprivate / && mount --bind " + d + " " + d + " && mount -o remount,bind,ro " +
         d + " " + d + " && exec " + run + "'";
}

std::vector<nlohmann::json> trees(const ProgramRun& run) {
  std::vector<nlohmann::json> all;
  for (const auto& j : run.lines)
    if (j.is_object() && j.value("reply", "") == "tree") all.push_back(j);
  return all;
}

TEST(SaveNotice, AReadOnlyFolderShowsTheNoticeAndPlayGoesOn) {
  DataDir dir;
  const std::string cmd = readOnlyCommand(dir, leaveAndLookScript());
  if (cmd.empty()) GTEST_SKIP() << "root without mounts of its own cannot make a read-only folder";
  const ProgramRun run = runCommand(cmd);
  chmod(dir.path().c_str(), S_IRWXU);
  ASSERT_EQ(run.status, 0) << run.errors();
  const auto answers = trees(run);
  ASSERT_EQ(answers.size(), 2u);
  const nlohmann::json notice = noticeIn(answers[0]);
  ASSERT_FALSE(notice.is_null()) << "no notice after a save that was not kept";
  EXPECT_TRUE(notice.value("visible", false));
  EXPECT_FALSE(notice.value("input", true)) << "the notice must not take the player's taps";
  EXPECT_EQ(notice["children"][0].value("text", ""), "Your progress could not be saved");
  EXPECT_TRUE(noticeIn(answers[1]).is_null()) << "the notice stays past its time";
  EXPECT_EQ(run.last("get").value("value", 0), 5) << "play did not go on to the next scene";
}

TEST(SaveNotice, AFolderThatKeepsTheSaveShowsNone) {
  DataDir dir;
  const ProgramRun run = runCommand(std::string(BG_BINARY) + " --headless --services none --script - --data-dir " +
                                    dir.path() + " <<'EOF'\n" + leaveAndLookScript() + "EOF\n");
  ASSERT_EQ(run.status, 0) << run.errors();
  const auto answers = trees(run);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(noticeIn(answers[0]).is_null()) << answers[0].dump();
}

// In one run: a save refused (another program holds the file) puts the notice up, and the next save that is
// kept takes it down at once.
TEST(SaveNotice, TheNextKeptSaveTakesItDown) {
  GameHarness g;
  ASSERT_EQ(g.run(GameHarness::newGame()), 0) << g.output();
  ASSERT_TRUE(g.ads().once) << "not in the game";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(MyVar::so->filePath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  g.ads().handleDeactivate();
  g.ads().onResume();
  EXPECT_NE(g.host().stage().overlay().child(SaveNotice::kName), nullptr) << "no notice for a refused save";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  g.ads().handleDeactivate();
  g.ads().onResume();
  EXPECT_EQ(g.host().stage().overlay().child(SaveNotice::kName), nullptr) << "the notice stayed after a kept save";
}

}  // namespace
}  // namespace bg::test
