#pragma once
// The walkthrough as one static page: HTML that needs no script, its puzzles folded one fold in the next so
// that nothing of an answer shows before the player opens it.
#include <string>

#include "tools/walkthrough/walkthrough_path.h"

namespace bg::walkthrough {

/// Where the page finds its style sheet and pictures, and the pictures' size in pixels.
struct PageLayout {
  std::string styleSheet = "style.css";
  std::string pictureDir = "pictures";
  std::string pictureExtension = ".webp";
  int pictureWidth = 0, pictureHeight = 0;
};

/// The text of index.html for `w`.
std::string pageHtml(const Walkthrough& w, const PageLayout& layout);

/// `s` with &, <, >, " and ' written as HTML references.
std::string escapeHtml(const std::string& s);

}  // namespace bg::walkthrough
