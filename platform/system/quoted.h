#pragma once
// Outside text (a link, a sound name) shown in a log line, quoted and escaped so that it can neither break
// the line nor fake another one.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace bg {

/// `text` as a JSON string literal; bytes that are not UTF-8 become U+FFFD.
inline std::string quotedForLog(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace bg
