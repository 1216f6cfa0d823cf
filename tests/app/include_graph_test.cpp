// The include graph of our own code: the game folders never include the root controller's folder app/ (they
// reach it through the interfaces in state/), the platform knows nothing of the game, and no chain of
// includes comes back to where it started, neither from file to file nor from folder to folder. Read from the
// source tree itself, so a new include that breaks a rule fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace bg {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = BG_SOURCE_DIR;
const std::vector<std::string> kGameFolders = {"clock", "scenes", "state", "services", "inventory", "puzzles"};
const std::vector<std::string> kOwnFolders = {"platform", "app",      "clock",     "scenes",
                                              "state",    "services", "inventory", "puzzles"};

// Every file of our folders and the project files it includes ("folder/file.h"), keyed by its path from the
// top of the tree.
std::map<std::string, std::vector<std::string>> includeGraph() {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::map<std::string, std::vector<std::string>> graph;
  for (const std::string& folder : kOwnFolders) {
    if (!fs::exists(kSource / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::vector<std::string>& includes = graph[fs::relative(e.path(), kSource).generic_string()];
      std::ifstream in(e.path());
      std::smatch m;
      for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, kInclude)) includes.push_back(m[1]);
    }
  }
  return graph;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }

bool inGameFolder(const std::string& path) {
  const std::string folder = folderOf(path);
  for (const std::string& g : kGameFolders)
    if (folder == g) return true;
  return false;
}

TEST(IncludeGraph, GameFoldersNeverIncludeTheRootsFolder) {
  const auto graph = includeGraph();
  ASSERT_TRUE(graph.count("app/ads.h")) << "no sources under " << kSource;
  for (const auto& [file, includes] : graph) {
    if (!inGameFolder(file)) continue;
    for (const std::string& inc : includes) EXPECT_NE(folderOf(inc), "app") << file << " includes " << inc;
  }
}

TEST(IncludeGraph, ThePlatformIncludesNothingOfTheGame) {
  for (const auto& [file, includes] : includeGraph()) {
    if (folderOf(file) != "platform") continue;
    for (const std::string& inc : includes)
      EXPECT_TRUE(folderOf(inc) == "platform" || inc.find('/') == std::string::npos) << file << " includes " << inc;
  }
}

TEST(IncludeGraph, NoChainOfIncludesComesBackToItsStart) {
  const auto graph = includeGraph();
  enum class Mark { none, open, done };
  std::map<std::string, Mark> mark;
  std::vector<std::string> path;
  std::vector<std::string> cycles;
  auto visit = [&](auto&& self, const std::string& file) -> void {
    mark[file] = Mark::open;
    path.push_back(file);
    if (auto it = graph.find(file); it != graph.end()) {
      for (const std::string& inc : it->second) {
        if (!graph.count(inc)) continue;  // a system or third-party header
        if (mark[inc] == Mark::open) {
          std::string cycle;
          for (auto p = std::find(path.begin(), path.end(), inc); p != path.end(); ++p) cycle += *p + " -> ";
          cycles.push_back(cycle + inc);
        } else if (mark[inc] == Mark::none) {
          self(self, inc);
        }
      }
    }
    path.pop_back();
    mark[file] = Mark::done;
  };
  for (const auto& [file, includes] : graph)
    if (mark[file] == Mark::none) visit(visit, file);
  EXPECT_TRUE(cycles.empty()) << cycles.front();
}

TEST(IncludeGraph, NoFolderReachesBackToItself) {
  // The folders and, for each pair, one include that leads from the one to the other.
  std::map<std::string, std::map<std::string, std::string>> folders;
  for (const auto& [file, includes] : includeGraph())
    for (const std::string& inc : includes)
      if (inc.find('/') != std::string::npos && folderOf(inc) != folderOf(file))
        folders[folderOf(file)].emplace(folderOf(inc), file + " includes " + inc);
  ASSERT_TRUE(folders.count("app")) << "no sources under " << kSource;
  // A folder is on a cycle when one of the folders it includes reaches it again.
  for (const auto& [start, targets] : folders) {
    std::set<std::string> seen;
    std::vector<std::string> todo;
    for (const auto& [to, why] : targets) todo.push_back(to);
    while (!todo.empty()) {
      const std::string at = todo.back();
      todo.pop_back();
      if (!seen.insert(at).second) continue;
      if (auto it = folders.find(at); it != folders.end())
        for (const auto& [to, why] : it->second) todo.push_back(to);
    }
    EXPECT_FALSE(seen.count(start)) << start << "/ reaches itself again through the folders it includes";
  }
}

}  // namespace
}  // namespace bg
