#pragma once
// Bindings for a platform without the services: every "supported" test is false and every call does
// nothing, so the app skips what depends on them.
#include "platform/services/services.h"

namespace bg {

/// The advert binding where there is none.
class UnsupportedAdMob final : public AdMob {
 public:
  bool supported() const override { return false; }
  void init(const std::string&) override {}
  std::string version() const override { return ""; }
  void showBanner(const BannerRequest&) override {}
  void removeBanner() override {}
  bool refreshBanner() override { return false; }
  bool setBannerVisible(bool) override { return false; }
  bool loadInterstitial(const std::string&, bool) override { return false; }
  bool interstitialReady() const override { return false; }
  bool showInterstitial() override { return false; }
};

/// The video advert binding where there is none.
class UnsupportedAdColony final : public AdColony {
 public:
  bool supported() const override { return false; }
  void configure(const std::string&, const std::string&, const std::vector<std::string>&) override {}
  void requestVideo(const std::string&) override {}
  bool show(const VideoAd&) override { return false; }
};

/// The push binding where there is none.
class UnsupportedOneSignal final : public OneSignal {
 public:
  bool supported() const override { return false; }
  bool notificationsAvailable() const override { return false; }
  bool init(const std::string&, const std::string&, bool) override { return false; }
  bool sendTags(const std::map<std::string, std::string>&) override { return false; }
};

/// The rating prompt where there is none.
class UnsupportedRatePrompt final : public RatePrompt {
 public:
  bool supported() const override { return false; }
  void create(const RatePromptSetup&) override {}
  void appLaunched() override {}
  void showNow(const std::string&, const std::string&) override {}
  void openRatingPage() override {}
  void setInlineStoreView(bool) override {}
  bool ratedThisVersion() const override { return false; }
  bool conditionsMet() const override { return false; }
  void countEvent() override {}
  std::string version() const override { return ""; }
};

/// The set chosen by `--services none`; it answers every driver command with an error.
class UnsupportedServices final : public Services {
 public:
  AdMob& admob() override { return admob_; }
  AdColony& adcolony() override { return adcolony_; }
  OneSignal& oneSignal() override { return oneSignal_; }
  RatePrompt& ratePrompt() override { return ratePrompt_; }
  bool command(const std::vector<std::string>& words, std::string* error) override;

 private:
  UnsupportedAdMob admob_;
  UnsupportedAdColony adcolony_;
  UnsupportedOneSignal oneSignal_;
  UnsupportedRatePrompt ratePrompt_;
};

}  // namespace bg
