// The walkthrough page: made by the build from the annotated solution path, every puzzle with its three
// folds and its picture, nothing of an answer outside its fold, and the hint opening the copy beside the game.
#ifdef BG_WALKTHROUGH_PAGE_DIR
#include "tools/walkthrough/walkthrough_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/links.h"
#include "tests/e2e/program_run.h"
#include "tools/walkthrough/walkthrough_path.h"

namespace bg::test {
namespace {

namespace fs = std::filesystem;
namespace wt = bg::walkthrough;

// Binary mode keeps every byte as it stands on disk, so line ends cannot change before the page is
// compared. A file that cannot be opened gives an empty string, not an exception, and shows up as
// a failed comparison or parse in the test that asked for it.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kPage = BG_WALKTHROUGH_PAGE_DIR;

TEST(WalkthroughPage, TheBuiltPageIsTheOneTheSolutionPathMakesNow) {
  wt::Walkthrough w;
  std::string error;
  ASSERT_TRUE(wt::read(readText(BG_TESTS_DIR "/e2e/solution_path.txt"), "shots", w, &error)) << error;
  // The test compares whole pages, so this layout has to agree with the one the build used; a
  // change to the picture size there must be made here too.
  wt::PageLayout layout;
  layout.pictureWidth = 640;
  layout.pictureHeight = 384;
  const std::string page = readText(kPage / "index.html");
  EXPECT_EQ(page, wt::pageHtml(w, layout)) << "the page in " << kPage << " is stale: build the walkthrough target";

  size_t puzzles = 0;
  for (const wt::Leg& leg : w.legs) {
    for (const wt::Puzzle& p : leg.puzzles) {
      ++puzzles;
      for (const wt::Shot& s : p.shots) {
        fs::path picture = kPage / layout.pictureDir / (s.name + layout.pictureExtension);
        // The one-argument file_size throws when the picture is missing, so a missing file fails
        // the test just as an empty one does.
        EXPECT_GT(fs::file_size(picture), 0u) << picture;
      }
    }
  }
  EXPECT_GE(puzzles, 30u) << "every puzzle of the game";
  EXPECT_TRUE(fs::is_regular_file(kPage / "style.css"));
}

// Each picture and each answer stands three folds deep, inside the answer's fold.
TEST(WalkthroughPage, NoPictureOrAnswerShowsOutsideItsFold) {
  const std::string page = readText(kPage / "index.html");
  std::vector<std::string> open;  // the classes of the folds around the current place
  size_t pictures = 0, answers = 0;
  // Walks the page from one "<" to the next, and ++at steps past the one just handled. The stack
  // in `open` grows at each opening fold and shrinks at each closing one, so its size is the depth
  // at the current tag.
  for (size_t at = 0; (at = page.find('<', at)) != std::string::npos; ++at) {
    std::string_view rest(page.data() + at, page.size() - at);
    if (rest.substr(0, 8) == "<details") {
      size_t cls = rest.find("class=\"");
      // The 7 is the length of class=" with its quote. In <details class="fold do"> cls is 9, the
      // value starts at 16 and the closing quote is at 23, so 23 - 9 - 7 = 7 characters are kept:
      // "fold do".
      open.emplace_back(rest.substr(cls + 7, rest.find('"', cls + 7) - cls - 7));
    } else if (rest.substr(0, 10) == "</details>") {
      // Must stop the test here, since pop_back on an empty vector is undefined.
      ASSERT_FALSE(open.empty());
      open.pop_back();
    } else if (rest.substr(0, 4) == "<img" ||
               (rest.substr(0, 3) == "<p>" && !open.empty() && open.back() == "fold answer")) {
      (rest[1] == 'i' ? pictures : answers)++;
      // An ASSERT, because the lines below index open[0] and open[1] and need the folds to be
      // there.
      ASSERT_EQ(open.size(), 3u) << rest.substr(0, 80);
      EXPECT_EQ(open.back(), "fold answer") << rest.substr(0, 80);
      EXPECT_EQ(open[0], "fold nudge");
      EXPECT_EQ(open[1], "fold do");
    }
  }
  EXPECT_TRUE(open.empty());
  EXPECT_GE(pictures, answers);
  // Without this a page with no answers at all would pass, as the checks in the loop would never
  // run.
  EXPECT_GT(answers, 0u);
}

TEST(WalkthroughPage, APuzzleWithoutAFoldOrAPictureIsRefusedNamed) {
  const std::string head = "# leg: one\n# part: The yard\n# puzzle: The gate\n";
  // Each piece ends its own line, so the cases can join them in any choice and leave out just one.
  // The shot brings a tap with it, which the script checks at the end look for.
  const std::string nudge = "# nudge: Look at the gate.\n", todo = "# do: Use the key.\n",
                    answer = "# answer: It opens.\n", shot = "tap gate\n# shot: gate | The gate open.\n";
  struct Case {
    std::string text, error;
  } cases[] = {
      {head + todo + answer + shot, "has no a nudge"},
      {head + nudge + answer + shot, "has no what to do"},
      {head + nudge + todo + shot, "has no an answer"},
      {head + nudge + todo + answer, "has no a picture"},
      {head + nudge + todo + answer + "# shot: Gate 1 | x\n", "a picture's name"},
      {head + nudge + todo + answer + "# shot: gate\n", "has no text"},
      {head + nudge + todo + answer + shot + shot, "a second picture"},
      {"# leg: one\n# puzzle: The gate\n" + nudge + todo + answer + shot, "no \"# part:\" title"},
      {"# part: The yard\n", "before the first"},
      {"# leg: one\n# part: The yard\n" + nudge, "outside a puzzle"},
  };
  // Each text breaks one rule, and the error need only contain the given words, so the rest of the
  // message may change freely.
  for (const Case& c : cases) {
    wt::Walkthrough w;
    std::string error;
    EXPECT_FALSE(wt::read(c.text, "shots", w, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  wt::Walkthrough w;
  std::string error;
  ASSERT_TRUE(wt::read(head + nudge + "# nudge: Twice.\n" + todo + answer + shot, "shots", w, &error)) << error;
  ASSERT_EQ(w.legs.size(), 1u);
  // Two nudge lines in one puzzle are joined with a space, not refused as a second picture of the
  // same name is.
  EXPECT_EQ(w.legs[0].puzzles[0].nudge, "Look at the gate. Twice.");
  EXPECT_EQ(w.script.back(), "screenshot shots/gate.png") << "the shot becomes a screenshot where it stands";
  // The tap stays directly before the screenshot, so the picture is taken after the step it shows.
  EXPECT_EQ(w.script[w.script.size() - 2], "tap gate");
}

// After the video, the desktop game opens the page the build wrote beside it.
TEST(WalkthroughPage, TheHintOpensThePageBesideTheGameAfterTheVideo) {
  DataDir dir;
  ProgramRun run = runProgram(dir, toMenu(true) +
                                       "tap play_btn\ntap next_btns\ntap walk_btn\ntap watch_vid.vid_Btn\nwait 0\n"
                                       "service adcolony closed\nwait 0\n");
  ASSERT_EQ(run.status, 0) << run.errors();
  // All url events are gathered, so the comparison with a one-element list also fails if the page
  // is opened twice or not at all.
  std::vector<std::string> urls;
  for (const auto& j : run.lines)
    if (j.is_object() && j.value("event", "") == "url") urls.push_back(j["url"]);
  // canonical needs the file to exist and throws otherwise, so a page that was not built beside
  // the program fails here.
  fs::path beside = fs::canonical(fs::path(BG_BINARY).parent_path() / "walkthrough" / "index.html");
  EXPECT_EQ(urls, std::vector<std::string>{fileUrl(beside.string())});
  EXPECT_TRUE(isOpenableUrl(fileUrl(beside.string())));
}

// A space in a path is written as %20, and the scheme and the ending match in either case. Refused
// are a file that is not a page, a host between the slashes, an address with no path, a name where
// .html is not the real ending, and a path without a scheme.
TEST(WalkthroughPage, OnlyLocalHtmlPagesOpenAsFiles) {
  EXPECT_EQ(fileUrl("/opt/my games/index.html"), "file:///opt/my%20games/index.html");
  EXPECT_TRUE(isOpenableUrl("file:///opt/bramblegate/walkthrough/index.html"));
  EXPECT_TRUE(isOpenableUrl("FILE:///a/Page.HTML"));
  for (const char* refused : {"file:///usr/bin/bramblegate", "file://host/index.html", "file:///", "file://",
                              "file:///tmp/run.sh#.html.sh", "walkthrough/index.html"})
    EXPECT_FALSE(isOpenableUrl(refused)) << refused;
}

}  // namespace
}  // namespace bg::test
#endif
