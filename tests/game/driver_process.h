#pragma once
// The game program (BG_BINARY) run headless in a process of its own, its script fed line by line through a
// pipe and its answers read back as they come: for tests that choose each line from the last answers, and
// for tests that kill the process at a moment of their choosing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace bg::test {

class DriverProcess {
 public:
  /// How long a read waits for the program before it counts as hung.
  static constexpr int kAnswerTimeoutMs = 60000;

  /// Starts the program headless on standard input with the data folder `dataDir` and `extraArgs` after.
  explicit DriverProcess(const std::string& dataDir, const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> args{BG_BINARY, "--headless", "--script", "-", "--data-dir", dataDir};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A write to a program that has died must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      execv(BG_BINARY, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  ~DriverProcess() {
    if (pid_ > 0 && !exited_) {
      kill(SIGKILL);
      waitExit();
    }
    closeInput();
    if (fromGame_ >= 0) close(fromGame_);
  }
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  bool started() const { return pid_ > 0; }

  /// Writes one script line; false when the program no longer reads.
  bool send(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = write(toGame_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

  /// The next line the program writes, parsed; nullopt at its end or after kAnswerTimeoutMs.
  std::optional<nlohmann::json> readLine() {
    for (;;) {
      if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return nlohmann::json::parse(line, nullptr, false);
      }
      pollfd p{fromGame_, POLLIN, 0};
      const int ready = poll(&p, 1, kAnswerTimeoutMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        hung_ = ready == 0;
        return std::nullopt;
      }
      char chunk[1 << 16];
      const ssize_t n = read(fromGame_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, size_t(n));
    }
  }

  /// Sends `command` and reads up to its reply (a line with "reply") or an error line; every line read on
  /// the way is kept in `seen`. nullopt when the program ended or hung first.
  std::optional<nlohmann::json> ask(const std::string& command, std::vector<nlohmann::json>* seen = nullptr) {
    if (!send(command)) return std::nullopt;
    while (std::optional<nlohmann::json> j = readLine()) {
      if (seen) seen->push_back(*j);
      if (j->is_object() && (j->contains("reply") || j->contains("error"))) return j;
    }
    return std::nullopt;
  }

  /// Closes the program's standard input: the script ends there.
  void closeInput() {
    if (toGame_ >= 0) close(toGame_);
    toGame_ = -1;
  }
  void kill(int signal) {
    if (pid_ > 0 && !exited_) ::kill(pid_, signal);
  }
  /// Waits for the program to end; its wait status.
  int waitExit() {
    if (pid_ <= 0) return -1;
    if (!exited_) {
      while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      exited_ = true;
    }
    return status_;
  }
  /// Reads to the end of the program's output and waits for it; true when it exited with status 0.
  bool finish() {
    closeInput();
    while (readLine()) {
    }
    const int st = waitExit();
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }
  /// Whether the last read gave up because the program wrote nothing for kAnswerTimeoutMs.
  bool hung() const { return hung_; }

 private:
  pid_t pid_ = -1;
  int toGame_ = -1, fromGame_ = -1;
  int status_ = 0;
  bool exited_ = false, hung_ = false;
  std::string buffer_;
};

/// How a process ended, for a failure message.
inline std::string describeExit(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace bg::test
