#pragma once
// Opening web and store addresses outside the app. Only http, https and the store's market scheme are
// opened; anything else is refused with a log line, so outside text can never start another program.
#include <string_view>

#include "platform/core/events.h"
#include "platform/core/log.h"

namespace bg {

/// True for an address this app may hand to the system: scheme http, https or market (any case),
/// "://" and a non-empty host, printable ASCII only, no spaces, of sane length.
bool isOpenableUrl(std::string_view url);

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
