// SVG outside the subset our painter draws is refused with the line and what is wrong, never drawn wrong or
// blank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/raster.h"

namespace bg::test {
namespace {

// Feeds broken or unsupported SVG text to rasterise and svgMask and checks that both refuse it
// with the same message. inSvg puts a fragment inside a valid 20 by 20 root, so the fragment is
// the only thing that can be refused. Cases about the root, its size or the XML itself spell out
// their whole text instead. The first test looks for a part of each message, and the second pins
// one full message with its line number.
std::string inSvg(const std::string& content) {
  return R"x(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)x" + content + "</svg>";
}

TEST(SvgReader, InputsOutsideTheSubsetAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    // Owns its text, because inSvg returns a temporary; the other two members point at literals.
    std::string text;
    const char* reason;  // a part of the error
  };
  // Each of the 300 groups is closed again, so the XML is well formed and the nesting depth is
  // left as the reason to refuse it.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<g>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  const Case cases[] = {
      {"an unknown element", inSvg("<text>hi</text>"), "the element <text> is not supported"},
      {"an unknown attribute", inSvg(R"x(<rect width="5" height="5" style="fill:red"/>)x"),
       "the attribute style is not supported on <rect>"},
      {"a colour by name", inSvg(R"x(<rect width="5" height="5" fill="red"/>)x"), "cannot read fill=\"red\""},
      {"a length in another unit", R"x(<svg xmlns="http://www.w3.org/2000/svg" width="2cm" height="20"/>)x",
       "cannot read width=\"2cm\""},
      {"a transform with a wrong count", inSvg(R"x(<g transform="rotate(10 5)"/>)x"), "cannot read transform"},
      {"path data with an unknown command", inSvg(R"x(<path d="M0 0 L5 5 X 3"/>)x"), "bad path data at \"X 3\""},
      {"path data ending inside a command", inSvg(R"x(<path d="M0 0 C1 1 2 2"/>)x"),
       "the path data ends inside \"C1 1 2 2\""},
      {"path data not starting with a move", inSvg(R"x(<path d="L5 5"/>)x"), "bad path data at \"L5 5\""},
      {"numbers after a close", inSvg(R"x(<path d="M0 0 L5 5 Z 3 3"/>)x"), "bad path data at \"3 3\""},
      {"a bad number among a command's", inSvg(R"x(<path d="M0 0 L5 5 6 x"/>)x"), "bad path data at \"6 x\""},
      {"an arc flag that is not 0 or 1", inSvg(R"x(<path d="M0 0 A5 5 0 2 1 9 9"/>)x"), "bad path data"},
      {"an odd count of points", inSvg(R"x(<polygon points="0 0 5 5 9"/>)x"), "bad points"},
      {"a negative size", inSvg(R"x(<rect width="-5" height="5"/>)x"), "a <rect> with a negative size"},
      {"a file cut short", R"x(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect)x",
       "not well-formed XML"},
      {"not XML", "just words", "not well-formed XML"},
      {"another root element", R"x(<html width="5" height="5"/>)x", "the root element is <html>, not <svg>"},
      {"a root with no size", R"x(<svg xmlns="http://www.w3.org/2000/svg"/>)x", "neither a width and height"},
      {"text content", inSvg("<g>words</g>"), "text is not supported"},
      {"an element where it cannot be", inSvg(R"x(<rect width="5" height="5"><circle r="2"/></rect>)x"),
       "<circle> is not supported where it is"},
      {"a stop outside a gradient", inSvg(R"x(<stop offset="0"/>)x"), "<stop> is not supported where it is"},
      {"a fill naming a missing gradient", inSvg(R"x(<rect width="5" height="5" fill="url(#sky)"/>)x"),
       "url(#sky) names no <linearGradient>"},
      {"a clip naming a missing clip path", inSvg(R"x(<g clip-path="url(#cell)"/>)x"),
       "clip-path=\"url(#cell)\" names no <clipPath>"},
      {"a gradient named as a clip path", inSvg(R"x(<linearGradient id="a"/><g clip-path="url(#a)"/>)x"),
       "names no <clipPath>"},
      {"one id defined twice", inSvg(R"x(<linearGradient id="a"/><linearGradient id="a"/>)x"),
       "the id \"a\" is defined twice"},
      {"a gradient that repeats", inSvg(R"x(<linearGradient id="a" spreadMethod="reflect"/>)x"),
       "cannot read spreadMethod"},
      {"clip path units of the box", inSvg(R"x(<clipPath id="c" clipPathUnits="objectBoundingBox"/>)x"),
       "cannot read clipPathUnits"},
      {"elements nested past the limit", inSvg(deep), "the elements nest too deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The vector holds just the characters, without a terminating zero, so the reader has to stop
    // at the size it is given.
    std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    std::string why;
    EXPECT_FALSE(rasterise(bytes, true, 1, &why));
    // A substring is enough here, which leaves the line prefix out of the table; the full message
    // is printed when the part is missing.
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    AlphaMask mask;
    // A separate string, so that text left by rasterise cannot make the comparison below pass.
    std::string maskWhy;
    EXPECT_FALSE(svgMask(bytes, &mask, &maskWhy));
    // Both entry points must give the identical message, so a check added to one path and not the
    // other shows up here.
    EXPECT_EQ(maskWhy, why);
  }
}

TEST(SvgReader, AnErrorNamesItsLine) {
  std::string text =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">\n<g>\n\n<image/>\n</g></svg>";
  std::string why;
  EXPECT_FALSE(rasterise(std::vector<uint8_t>(text.begin(), text.end()), true, 1, &why));
  // Compares the whole message, so a change to the "line N: " prefix or to the wording after it
  // fails here.
  EXPECT_EQ(why, "line 4: the element <image> is not supported");
}

}  // namespace
}  // namespace bg::test
