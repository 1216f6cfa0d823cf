// The script driver: commands, replies, events and errors with their line numbers; the program's exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/driver/script_driver.h"
#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

using nlohmann::json;

struct DriverFixture : RuntimeFixture {
  FieldRegistry state, root;
  int speed = 3;
  std::vector<std::string> flags{"", "false", "false"};
  std::string note;
  std::ostringstream out;
  std::vector<std::string> serviceWords;
  std::unique_ptr<ScriptDriver> driver;

  DriverFixture() {
    state.bind("speed", speed);
    state.bind("flags", flags);
    state.bind("note", note);
    state.bind("s", speed);  // a name that also occurs inside "set"
    root.bind("score", speed);
    DriverHost h;
    h.stage = stage.get();
    h.scheduler = scheduler.get();
    h.state = &state;
    h.root = &root;
    h.service = [this](const std::vector<std::string>& w, std::string* err) {
      if (w[0] != "admob") {
        *err = "unknown service '" + w[0] + "'";
        return false;
      }
      serviceWords = w;
      return true;
    };
    driver = std::make_unique<ScriptDriver>(h, out);
  }
  int run(const std::string& script) {
    std::istringstream in(script);
    return driver->run(in);
  }
  std::vector<json> lines() const {
    std::vector<json> v;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) v.push_back(json::parse(l));
    return v;
  }
};

TEST(Driver, EveryBadLineGivesItsErrorWithItsLineNumberAndExitStatusOne) {
  const struct {
    const char* line;
    const char* error;
  } bad[] = {
      {"frobnicate", "unknown command 'frobnicate'"},
      {"wait", "'wait' takes 1 argument"},
      {"wait -5", "wait needs milliseconds from 0 to 86400000, not '-5'"},
      {"wait soon", "wait needs milliseconds from 0 to 86400000, not 'soon'"},
      {"press 10", "'press' takes 2 arguments"},
      {"move a b", "move needs two numbers, not 'a b'"},
      {"tap nothing", "no clip 'nothing' below 'root' (missing 'nothing')"},
      {"tap box.gone", "no clip 'box.gone' below 'box' (missing 'gone')"},
      {"drag box ring 0", "drag steps must be a whole number from 1 to 10000, not '0'"},
      {"drag box", "'drag' takes 2 to 3 arguments"},
      {"network sideways", "network takes 'up' or 'down', not 'sideways'"},
      {"service", "'service' takes at least 1 argument"},
      {"service nosuch x", "unknown service 'nosuch'"},
      {"set speed", "'set' takes at least 2 arguments"},
      {"set speed {bad", "set: '{bad' is not a JSON value"},
      {"set speed \"fast\"", "field 'speed' cannot hold \"fast\""},
      {"set nothing 1", "no field 'nothing'"},
      {"get", "'get' takes 1 argument"},
      {"get Ads.nothing", "no field 'Ads.nothing'"},
      {"tree box.gone", "no clip 'box.gone' below 'box' (missing 'gone')"},
      {"dump now", "'dump' takes 0 arguments"},
      {"quit now", "'quit' takes 0 arguments"},
  };
  for (const auto& c : bad) {
    DriverFixture f;
    EXPECT_EQ(f.run(std::string("# a comment line\n\n") + c.line + "\nwait 1\n"), 1) << c.line;
    auto out = f.lines();
    ASSERT_EQ(out.size(), 1u) << c.line << ": " << f.out.str();
    EXPECT_EQ(out[0], (json{{"error", c.error}, {"line", 3}})) << c.line;
  }
}

TEST(Driver, SetGetAndDumpReachTheRegisteredFields) {
  DriverFixture f;
  EXPECT_EQ(f.run("set speed 9\nset flags [\"\", \"true\", \"false\"]  # trailing comment\nget speed\n"
                  "get Ads.score\ndump\n"),
            0);
  auto out = f.lines();
  ASSERT_EQ(out.size(), 3u) << f.out.str();
  EXPECT_EQ(out[0], (json{{"reply", "get"}, {"name", "speed"}, {"value", 9}}));
  EXPECT_EQ(out[1]["name"], "Ads.score");
  EXPECT_EQ(out[2]["reply"], "dump");
  EXPECT_EQ(out[2]["screen"], 1);
  EXPECT_EQ(out[2]["label"], "one");
  EXPECT_EQ(out[2]["state"]["flags"], (json{"", "true", "false"}));
  EXPECT_EQ(out[2]["root"]["score"], 9);
}

// A line is cut into words: a `#` inside a quoted JSON value belongs to the value, and the value of `set`
// starts after the field's own word, wherever else its name occurs on the line.
TEST(Driver, ALineIsReadAsWordsWithHashesInsideQuotedValues) {
  const struct {
    const char* line;
    const char* note;
    int speed;
  } cases[] = {
      {"set note \"1#2\"", "1#2", 3},
      {"set note \"a # b\"   # the comment goes, the value stays", "a # b", 3},
      {"set note \"say \\\"#\\\" twice\"", "say \"#\" twice", 3},
      {"set s 4", "", 4},
      {"  set   s   5  # spaces anywhere", "", 5},
  };
  for (const auto& c : cases) {
    DriverFixture f;
    EXPECT_EQ(f.run(std::string(c.line) + "\n"), 0) << c.line << ": " << f.out.str();
    EXPECT_EQ(f.note, c.note) << c.line;
    EXPECT_EQ(f.speed, c.speed) << c.line;
  }
}

// A bad line answers with its error and the script goes on; the status is 1 at the end.
TEST(Driver, TheLinesAfterABadOneStillRun) {
  DriverFixture f;
  EXPECT_EQ(f.run("frobnicate\nset speed 7\nget speed\n"), 1);
  auto out = f.lines();
  ASSERT_EQ(out.size(), 2u) << f.out.str();
  EXPECT_EQ(out[0]["line"], 1);
  EXPECT_EQ(out[1]["value"], 7);
}

TEST(Driver, TapAndDragGoThroughThePointerPath) {
  DriverFixture f;
  std::vector<std::string> seen;
  f.at("box").on(PointerKind::Click, "t", [&](const PointerEvent&) { seen.push_back("click box"); });
  f.at("box").on(PointerKind::Release, "t",
                 [&](const PointerEvent& e) { seen.push_back("release box at " + std::to_string(int(e.pos.x))); });
  int moves = 0;
  f.stage->on(PointerKind::Move, "m", [&](const PointerEvent&) { ++moves; });
  // The ring's centre is its hole: the drag starts on the box and ends over the ring's middle.
  EXPECT_EQ(f.run("tap box\ndrag box ring 4\n"), 0) << f.out.str();
  EXPECT_EQ(seen, (std::vector<std::string>{"release box at 125", "click box", "release box at 530"}));
  EXPECT_EQ(moves, 1 + 1 + 4);  // tap moves there first; drag moves to its start, then 4 steps
  Point p = f.stage->pointer();
  EXPECT_DOUBLE_EQ(p.x, f.at("ring").bounds().center().x);
}

TEST(Driver, TapRefusesAHiddenClipAndWaitMovesTheVirtualClock) {
  DriverFixture f;
  f.at("box").setVisible(false);
  EXPECT_EQ(f.run("wait 1500\ntap box.inner\n"), 1);
  EXPECT_EQ(f.scheduler->now(), 1500 * kMicrosPerMs);
  EXPECT_EQ(f.lines()[0], (json{{"error", "clip 'box.inner' is hidden"}, {"line", 2}}));
}

// Nothing a player cannot do: a pointer outside the 800x480 view, or a tap or drag on a clip that is hidden or
// whose centre lies outside the view, is an error line and presses nothing.
TEST(Driver, RefusesWhatNoPlayerCanDo) {
  const struct {
    const char* line;
    std::function<void(DriverFixture&)> arrange;
  } cases[] = {
      {"press -1 100", {}},
      {"press 800 100", {}},
      {"move 400 480", {}},
      {"release 400 -0.5", {}},
      {"tap box", [](DriverFixture& f) { f.at("box").setX(854); }},
      {"tap box", [](DriverFixture& f) { f.at("box").setY(-40); }},
      {"tap box", [](DriverFixture& f) { f.at("box").setVisible(false); }},
      {"drag box ring", [](DriverFixture& f) { f.at("box").setX(-1500); }},
      {"drag box ring", [](DriverFixture& f) { f.at("ring").setX(790); }},
      {"drag box ring", [](DriverFixture& f) { f.at("ring").setVisible(false); }},
  };
  for (const auto& c : cases) {
    DriverFixture f;
    if (c.arrange) c.arrange(f);
    int presses = 0, moves = 0;
    f.stage->on(PointerKind::Press, "p", [&](const PointerEvent&) { ++presses; });
    f.stage->on(PointerKind::Move, "m", [&](const PointerEvent&) { ++moves; });
    EXPECT_EQ(f.run(std::string(c.line) + "\n"), 1) << c.line;
    auto out = f.lines();
    ASSERT_EQ(out.size(), 1u) << c.line << ": " << f.out.str();
    EXPECT_EQ(out[0]["line"], 1) << c.line;
    EXPECT_EQ(presses + moves, 0) << c.line;
    EXPECT_FALSE(f.stage->pointerIsDown()) << c.line;
  }
  // The view's last pixels are still inside it.
  DriverFixture f;
  EXPECT_EQ(f.run("press 0 0\nmove 799.5 479.5\nrelease 799.5 479.5\n"), 0) << f.out.str();
}

TEST(Driver, TreeDescribesClipsWithBoundsInViewCoordinates) {
  DriverFixture f;
  f.at("box.inner").setMouseChildren(false);
  f.run("tree box\n");
  json t = f.lines()[0]["tree"];
  EXPECT_EQ(t["input"], true);
  EXPECT_EQ(t["children"][0]["input"], false);  // input off for its children counts as off
  EXPECT_EQ(t["name"], "box");
  EXPECT_EQ(t["class"], "Box");
  EXPECT_EQ(t["label"], "a1");
  EXPECT_EQ(t["bounds"], (json{100.0, 100.0, 50.0, 50.0}));
  EXPECT_EQ(t["children"][0]["name"], "inner");
}

TEST(Driver, TheWholeViewsTreeListsTheClipsAboveTheGame) {
  DriverFixture f;
  f.stage->overlay().addChild(f.stage->build("Box", "advert"));
  f.run("tree\ntree box\n");
  EXPECT_EQ(f.lines()[0]["overlay"].size(), 1u);
  EXPECT_EQ(f.lines()[0]["overlay"][0]["name"], "advert");
  EXPECT_FALSE(f.lines()[1].contains("overlay"));  // a subtree has nothing above it
}

TEST(Driver, ServiceCommandsReachTheServicesAndQuitStopsReading) {
  DriverFixture f;
  EXPECT_EQ(f.run("service admob fail banner\nquit\nbogus\n"), 0);
  EXPECT_EQ(f.serviceWords, (std::vector<std::string>{"admob", "fail", "banner"}));
  EXPECT_TRUE(f.driver->quitRequested());
}

// The program itself: a bad asset folder stops the start with exit status 2 and a message naming the file.
TEST(Program, BadAssetsExitWithStatusTwoNamingTheFile) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/bg-badassets-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::create_directories(dir / "clips");
  std::ofstream(dir / "clips/stage.json") << R"({"width": 800, "height": 480})";
  std::ofstream(dir / "clips/broken.json") << R"({"classes": {"A": {"states": 2, "labels": {"a9": 9}}}})";
  std::string cmd = std::string(BG_BINARY) + " --headless --script /dev/null --assets " + dir.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) text += buf;
  int status = pclose(p);
  fs::remove_all(dir);
  EXPECT_EQ(WEXITSTATUS(status), 2) << text;
  EXPECT_NE(text.find("broken.json"), std::string::npos) << text;
  EXPECT_NE(text.find("'A'"), std::string::npos) << text;
  EXPECT_NE(text.find("labels.a9"), std::string::npos) << text;
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

// The window build starts, draws and ends cleanly when the platform closes it (SIGTERM becomes a quit).
TEST(Program, TheWindowOpensAndClosesUnderAVirtualDisplay) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  char tmpl[] = "/tmp/bg-window-XXXXXX";
  std::string data = mkdtemp(tmpl);
  // The display libraries of a real window keep allocations to the end of the process; under the leak
  // checker of the sanitizer build those are theirs, not ours.
  std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a sh -c '" + std::string(BG_BINARY) +
                    " --size 400x240 --data-dir " + data +
                    " & pid=$!; sleep 2; kill -TERM $pid; wait $pid; echo rc=$?' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) text += buf;
  pclose(p);
  std::filesystem::remove_all(data);
  EXPECT_NE(text.find("rc=0"), std::string::npos) << text;
}

}  // namespace
}  // namespace bg::test
