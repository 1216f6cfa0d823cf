#pragma once
// Opening web and store addresses outside the app. Only http, https, the store's market scheme and local
// HTML pages (file://) are opened; anything else is refused with a log line, so outside text can never
// start another program. In the browser an address without a scheme is resolved against the page's own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/log.h"

namespace bg {

/// True for an address this app may hand to the system: scheme http, https or market (any case), "://"
/// and a non-empty host, or "file://" and an absolute path to an .html file; printable ASCII only, no
/// spaces, of sane length.
bool isOpenableUrl(std::string_view url);

/// The file:// address of the absolute path `path`, every byte but letters, digits and -._~/ percent-encoded.
std::string fileUrl(std::string_view path);

/// The file:// address of the first of `candidates` that exists, each a path relative to the folder of the
/// running program or absolute; the first one's address when none exists.
std::string localPageUrl(const std::vector<std::string>& candidates);

/// Opens addresses in the browser or the store app.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  /// Opens `url` outside the app; false (and a log line) when it is refused or the system fails.
  virtual bool open(std::string_view url) = 0;
};

/// Window opener: SDL_OpenURL.
class SdlLinkOpener final : public LinkOpener {
 public:
  /// `log` receives refusals and failures.
  explicit SdlLinkOpener(LogFn log) : log_(std::move(log)) {}
  bool open(std::string_view url) override;

 private:
  LogFn log_;
};

/// Headless opener: each accepted address writes {"event":"url","url":URL}.
class RecordingLinkOpener final : public LinkOpener {
 public:
  /// `events` receives the url events, `log` the refusals.
  RecordingLinkOpener(EventFn events, LogFn log) : events_(std::move(events)), log_(std::move(log)) {}
  bool open(std::string_view url) override;

 private:
  EventFn events_;
  LogFn log_;
};

}  // namespace bg
