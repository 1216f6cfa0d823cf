#pragma once
// Readers of the outlines written in attributes: a path's `d` (M L H V C S Q T A Z, absolute and relative)
// and a polygon's or polyline's `points`. Data with an error is refused whole, with the place it went wrong.
#include <string>
#include <string_view>

#include "platform/render/svg/path.h"

namespace bg::svg {

/// Reads path data `d` into `out`. False with `error` set (naming the command and what follows) on bad data.
bool readPathData(std::string_view d, Path* out, std::string* error);

/// Reads `points` (pairs of numbers) into `out`, closed for a polygon. False with `error` set on bad data.
bool readPoints(std::string_view points, bool closed, Path* out, std::string* error);

}  // namespace bg::svg
