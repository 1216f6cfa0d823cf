#pragma once
// The one debug-log sink of the process. The window writes lines to stderr, the script driver turns them
// into {"event":"log"} lines; components receive the sink and never print themselves.
#include <functional>
#include <string>

namespace bg {

/// Receives one finished debug line, without a trailing newline.
using LogFn = std::function<void(const std::string&)>;

}  // namespace bg
