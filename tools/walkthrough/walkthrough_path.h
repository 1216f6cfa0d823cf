#pragma once
// The walkthrough's words and pictures, read from the annotation lines of the solution path (comments the
// script driver skips). A page is an introduction, then legs, each with its puzzles; a puzzle has three
// folds (a nudge, what to do, the answer) and at least one picture, taken where its `# shot:` line stands.
//
//   # intro: TEXT            the page's introduction
//   # part: TITLE            the heading of the leg begun by the last "# leg:" line
//   # puzzle: TITLE          starts a puzzle of the current leg
//   # nudge: TEXT            where to look and what the clue is
//   # do: TEXT               what to do
//   # answer: TEXT           the answer
//   # shot: NAME | ALT       a screenshot of this moment of the path, with its alternative text
//
// A text may go on over several lines of the same kind; they are joined with a space. Every other line is
// passed to the driver as it is.
#include <string>
#include <vector>

namespace bg::walkthrough {

/// A screenshot of the path: its file name (without extension) and its alternative text.
struct Shot {
  std::string name, alt;
};

/// One puzzle and its three folds.
struct Puzzle {
  std::string title, nudge, todo, answer;
  std::vector<Shot> shots;
  int line = 0;  // where its "# puzzle:" line stands, for messages
};

/// One leg of the game.
struct Leg {
  std::string title;
  std::vector<Puzzle> puzzles;
};

/// The page as the annotations give it, and the driver script that takes its pictures.
struct Walkthrough {
  std::string intro;
  std::vector<Leg> legs;
  /// The path's lines with each "# shot:" line replaced by "screenshot DIR/NAME.png" (DIR given to read()).
  std::vector<std::string> script;
};

/// Reads the annotated solution path `text`; screenshots go to `shotDir`. False with `error` naming the
/// line when an annotation is malformed or a puzzle lacks a fold or a picture.
bool read(const std::string& text, const std::string& shotDir, Walkthrough& out, std::string* error);

}  // namespace bg::walkthrough
