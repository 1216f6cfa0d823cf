/*
 * Builds the page by appending to one string from top to bottom. pageHtml() writes the head, the
 * introduction and a list of links, then a section for each leg, into which puzzleHtml() appends
 * that leg's puzzles. Texts from the walkthrough and the layout pass through escapeHtml() as they
 * are added, while numbers and fixed markup go in as they stand.
 */
#include "tools/walkthrough/walkthrough_page.h"

namespace bg::walkthrough {

// Works in a single pass, so the & of a reference it has just written is not escaped again. Text
// must come here only once: a second call would turn the & of each reference into another
// reference.
std::string escapeHtml(const std::string& s) {
  std::string o;
  o.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': o += "&amp;"; break;
      case '<': o += "&lt;"; break;
      case '>': o += "&gt;"; break;
      case '"': o += "&quot;"; break;
      case '\'': o += "&#39;"; break;
      default: o += c;
    }
  }
  return o;
}

namespace {

// Counts from 1, so index 0 gives "leg1". The links and the sections both take their ids from
// here, which keeps them matching.
std::string legId(size_t i) { return "leg" + std::to_string(i + 1); }

// A puzzle's folds: the nudge holds what to do, which holds the answer and its pictures.
void puzzleHtml(const Puzzle& p, const PageLayout& l, std::string& o) {
  o += "<article class=\"puzzle\">\n<h3>" + escapeHtml(p.title) + "</h3>\n";
  o += "<details class=\"fold nudge\"><summary>A nudge</summary>\n<p>" + escapeHtml(p.nudge) + "</p>\n";
  o += "<details class=\"fold do\"><summary>What to do</summary>\n<p>" + escapeHtml(p.todo) + "</p>\n";
  o += "<details class=\"fold answer\"><summary>The answer</summary>\n<p>" + escapeHtml(p.answer) + "</p>\n";
  for (const Shot& s : p.shots) {
    // The shot "gate" is looked up as pictures/gate.webp under the default layout, though the
    // script from read() saves it with .png; the extension here comes from the layout alone.
    o += "<figure><img src=\"" + escapeHtml(l.pictureDir + "/" + s.name + l.pictureExtension) + "\" width=\"" +
         std::to_string(l.pictureWidth) + "\" height=\"" + std::to_string(l.pictureHeight) +
         "\" loading=\"lazy\" alt=\"" + escapeHtml(s.alt) + "\"></figure>\n";
  }
  // All three folds are still open up to this point, which puts the pictures inside the innermost
  // one.
  o += "</details>\n</details>\n</details>\n</article>\n";
}

}  // namespace

std::string pageHtml(const Walkthrough& w, const PageLayout& l) {
  std::string o =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Bramblegate: the walkthrough</title>\n<link rel=\"icon\" href=\"data:,\">\n"
      "<link rel=\"stylesheet\" href=\"" +
      escapeHtml(l.styleSheet) + "\">\n</head>\n<body>\n<header>\n<h1>Bramblegate: the walkthrough</h1>\n<p>" +
      escapeHtml(w.intro) + "</p>\n<nav>\n<ol>\n";
  for (size_t i = 0; i < w.legs.size(); ++i)
    o += "<li><a href=\"#" + legId(i) + "\">" + escapeHtml(w.legs[i].title) + "</a></li>\n";
  o += "</ol>\n</nav>\n</header>\n<main>\n";
  for (size_t i = 0; i < w.legs.size(); ++i) {
    const Leg& leg = w.legs[i];
    o += "<section class=\"leg\" id=\"" + legId(i) + "\">\n<h2>" + std::to_string(i + 1) + ". " +
         escapeHtml(leg.title) + "</h2>\n";
    for (const Puzzle& p : leg.puzzles) puzzleHtml(p, l, o);
    o += "</section>\n";
  }
  o += "</main>\n</body>\n</html>\n";
  return o;
}

}  // namespace bg::walkthrough
