/*
 * Refuses whatever command it is given: returns false and, if `error` is non-null, overwrites it
 * with the reason, quoting the first word.
 */
#include "platform/services/unsupported_services.h"

namespace bg {

bool UnsupportedServices::command(const std::vector<std::string>& words, std::string* error) {
  if (error) {
    *error = "the services are unsupported in this run (--services none)";
    if (!words.empty()) *error += "; cannot answer '" + words.front() + "'";
  }
  return false;
}

}  // namespace bg
