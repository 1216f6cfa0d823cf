#include "platform/browser/browser_network.h"

#include <emscripten.h>

#include <memory>

namespace bg {

namespace {

// The page counts the browser's online and offline events, so a quick off-and-on between two turns is
// still a change; each wakes the loop (bg_wake), which sleeps while nothing else happens.
EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });
// The formatter reads the JavaScript as C++ and would split its "===".
// clang-format off
EM_JS(int, browserNetworkChanges, (), {
  if (Module.bgNetChanges === undefined) {
    Module.bgNetChanges = 0;
    var changed = function() {
      Module.bgNetChanges++;
      if (Module._bg_wake) Module._bg_wake();
    };
    window.addEventListener("online", changed);
    window.addEventListener("offline", changed);
  }
  return Module.bgNetChanges;
});
// clang-format on

}  // namespace

BrowserNetworkInfo::BrowserNetworkInfo() : online_(browserOnline() != 0) { seen_ = browserNetworkChanges(); }

std::vector<NetworkInterface> BrowserNetworkInfo::interfaces() const { return {{kInterfaceName, online_}}; }

void BrowserNetworkInfo::poll() {
  int changes = browserNetworkChanges();
  if (changes == seen_) return;
  seen_ = changes;
  online_ = browserOnline() != 0;
  notifyChange();
}

std::unique_ptr<NetworkInfo> deviceNetworkInfo(LogFn) { return std::make_unique<BrowserNetworkInfo>(); }

}  // namespace bg
