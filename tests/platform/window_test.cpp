// The real window under a virtual display (Xvfb, started here): it opens with each renderer SDL offers, the
// automatic choice keeps GL out of a machine without a graphics device, and the signals that end a program
// from outside (SIGTERM, and SIGHUP from a closed terminal) leave through the game's own way out (status 0,
// after the save). Skipped where Xvfb cannot start.
#include "platform/host/window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/renderer_choice.h"

extern char** environ;

namespace bg::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStartLimit = 20s;  // a loaded machine builds eight programs beside us
constexpr auto kExitLimit = 10s;

// Starts `argv` with `env` added to ours and stderr into `errFile`; the pid, or -1.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errFile,
            int keepFd = -1) {
  // Ours first and each name once: a name given in `env` replaces the one inherited.
  std::vector<std::string> envs = env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e, name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& mine : env) replaced = replaced || mine.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) envs.push_back(entry);
  }
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  for (const auto& s : envs) e.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr), e.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits up to `limit` for `pid` to end; its wait status, or -1 after killing it.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An Xvfb on a display number it picks itself, for the life of the object.
class VirtualDisplay {
 public:
  VirtualDisplay(const fs::path& dir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x600x24", "-nolisten", "tcp"}, {},
                 (dir / "xvfb.log").string(), fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitFor(pid_, kExitLimit);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/bg-window-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
    display_ = std::make_unique<VirtualDisplay>(dir_);
    if (display_->name().empty()) GTEST_SKIP() << "no virtual display: Xvfb is missing or did not start";
  }
  void TearDown() override {
    display_.reset();
    fs::remove_all(dir_);
  }

  struct Run {
    std::string log;   // the game's standard error
    std::string maps;  // its memory map once the first frame was shown
    int threads = 0;   // its threads then
    int status = -1;   // its wait status after the signal
  };

  // Starts the window with `env`, waits for its first frame, sends `sig` and waits for it to end.
  Run run(const std::vector<std::string>& env, int sig) {
    Run r;
    const std::string err = (dir_ / "game.log").string();
    std::vector<std::string> all = {"DISPLAY=" + display_->name(), "BG_TIMING=1", "SDL_AUDIODRIVER=dummy",
                                    "ASAN_OPTIONS=detect_leaks=0"};
    all.insert(all.end(), env.begin(), env.end());
    pid_t pid = spawn({BG_BINARY, "--size", "400x240", "--data-dir", (dir_ / "data").string()}, all, err);
    if (pid < 0) return r;
    auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until && readAll(err).find("first frame shown") == std::string::npos)
      std::this_thread::sleep_for(20ms);
    r.maps = readAll("/proc/" + std::to_string(pid) + "/maps");
    for ([[maybe_unused]] const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) ++r.threads;
    kill(pid, sig);
    r.status = waitFor(pid, kExitLimit);
    r.log = readAll(err);
    return r;
  }

  fs::path dir_;
  std::unique_ptr<VirtualDisplay> display_;
};

bool endedCleanly(int status) { return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

TEST_F(Window, OpensWithEachRendererAndEndsOnSigterm) {
  for (const char* driver : {"software", "opengl", "opengles2"}) {
    SCOPED_TRACE(driver);
    Run r = run({std::string("SDL_RENDER_DRIVER=") + driver}, SIGTERM);
    EXPECT_TRUE(endedCleanly(r.status)) << r.log;
    ASSERT_NE(r.log.find("first frame shown"), std::string::npos) << r.log;
    if (r.log.find(std::string("renderer: ") + driver + " failed") != std::string::npos) {
      // No GL on this machine at all: the window still opens, drawn by the software renderer.
      EXPECT_NE(r.log.find("drawn by software"), std::string::npos) << r.log;
      continue;
    }
    EXPECT_NE(r.log.find(std::string("drawn by ") + driver), std::string::npos) << r.log;
  }
}

// Without a graphics device the window is drawn by the 2D software path and no GL library is loaded: a
// software GL rasteriser would cost tens of MiB and a thread per core.
TEST_F(Window, WithoutAGraphicsDeviceNoGlIsLoaded) {
  if (hasGraphicsDevice()) GTEST_SKIP() << "this machine has a graphics device";
  Run r = run({}, SIGTERM);
  EXPECT_TRUE(endedCleanly(r.status)) << r.log;
  EXPECT_NE(r.log.find("drawn by software"), std::string::npos) << r.log;
  for (const char* lib : {"libGLX", "libEGL", "swrast_dri", "llvmpipe", "libLLVM"})
    EXPECT_EQ(r.maps.find(lib), std::string::npos) << lib << " is loaded";
  EXPECT_LE(r.threads, 4) << "a rasteriser's worker threads";
}

// A closed terminal sends SIGHUP: the game leaves through its way out as for SIGTERM, instead of dying.
TEST_F(Window, SighupEndsTheGameThroughItsWayOut) {
  Run r = run({}, SIGHUP);
  ASSERT_NE(r.log.find("first frame shown"), std::string::npos) << r.log;
  EXPECT_TRUE(endedCleanly(r.status)) << "wait status " << r.status << "\n" << r.log;
}

// The first window fits the display it opens on, in the design view's proportions.
TEST(FirstWindow, FitsTheUsableBoundsInTheViewsProportions) {
  struct Case {
    const char* what;
    SDL_Rect usable;
    int w, h;
  } cases[] = {
      {"a large desktop: the preferred size", {0, 0, 2560, 1400}, 1200, 720},
      {"1366x768 with a panel: smaller, same shape", {0, 0, 1366, 740}, 1110, 666},
      {"a tall phone screen: the width decides", {0, 0, 720, 1500}, 648, 388},
      {"no bounds known: the preferred size", {0, 0, 0, 0}, 1200, 720},
  };
  for (const Case& c : cases) {
    SDL_Point p = firstWindowSize(800, 480, 1.5, c.usable, 0.9);
    EXPECT_EQ(p.x, c.w) << c.what;
    EXPECT_EQ(p.y, c.h) << c.what;
    if (c.usable.w > 0) {
      EXPECT_LE(p.x, c.usable.w) << c.what;
      EXPECT_LE(p.y, c.usable.h) << c.what;
    }
  }
}

TEST(RendererChoice, HonoursTheUsersDriverAndOtherwiseNeedsAGraphicsDevice) {
  EXPECT_TRUE(chooseRenderer("", false).software);
  EXPECT_TRUE(chooseRenderer("SOFTWARE", true).software) << "names are matched without case";
  RendererChoice gl = chooseRenderer("opengl", false);
  EXPECT_FALSE(gl.software);
  EXPECT_TRUE(gl.named);
  EXPECT_EQ(gl.windowFlags & SDL_WINDOW_OPENGL, Uint32(SDL_WINDOW_OPENGL)) << "the window is made for GL at once";
  RendererChoice bogus = chooseRenderer("no-such-driver", false);
  EXPECT_TRUE(bogus.software);
  EXPECT_NE(bogus.why.find("names no driver"), std::string::npos) << bogus.why;
  EXPECT_TRUE(isSoftwareGl("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareGl("Mesa Software Rasterizer"));
  EXPECT_FALSE(isSoftwareGl("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)"));
}

}  // namespace
}  // namespace bg::test
