#pragma once
// The attribute values of our SVG subset read into numbers: numbers and lengths, colours, transforms, number
// lists and url(#id) references. Each reader takes the whole attribute value and refuses anything it does not
// understand, so a value outside the subset is an error rather than a default.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bg::svg {

/// An affine map (x, y) -> (a x + c y + e, b x + d y + f), as SVG and cairo write it.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

/// The map that applies `inner` first, then `outer`.
Matrix multiply(const Matrix& outer, const Matrix& inner);

/// A colour with straight alpha, each channel 0..1.
struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

/// Reads one number (SVG's syntax: sign, digits, fraction, exponent) from the front of `s`, after white space
/// and at most one comma, and drops it from `s`. False, `s` unchanged, when no number starts there.
bool takeNumber(std::string_view& s, double* out);

/// Drops leading white space and at most one comma from `s`.
void skipSeparators(std::string_view& s);

/// The whole value as a number: plain or in "px". False for other units, percentages and trailing text.
bool readLength(std::string_view v, double* out);

/// The whole value as a number or a percentage (a fraction: "50%" is 0.5); `percent` tells which it was.
bool readNumberOrPercent(std::string_view v, double* out, bool* percent);

/// An opacity: a number or a percentage, clamped to 0..1.
bool readOpacity(std::string_view v, double* out);

/// A colour: "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa".
bool readColour(std::string_view v, Colour* out);

/// A transform list of translate, scale, rotate (with or without a centre), skewX, skewY and matrix.
bool readTransform(std::string_view v, Matrix* out);

/// Numbers separated by white space or commas (at least one).
bool readNumbers(std::string_view v, std::vector<double>* out);

/// "url(#id)": the id.
bool readUrl(std::string_view v, std::string* id);

}  // namespace bg::svg
