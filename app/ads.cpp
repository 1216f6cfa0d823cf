#include "app/ads.h"

#include "state/my_var.h"

namespace bg {

namespace {

const char* kProgressStore = "Bramblegate";
const char* kAdFreeStore = "adFreeQZR";
const char* kAdFreeKey = "adFree";

}  // namespace

Ads* rootAds(const Clip& clip) { return dynamic_cast<Ads*>(clip.stage().root()); }

GameRoot* gameRoot(const Clip& clip) { return rootAds(clip); }

Ads::Ads(const ClipClass& cls, Stage& stage, Host& host) : Clip(cls, stage), host_(&host) {
  // 1. One script per screen.
  addFrameScript(kLoader, [this] { screenLoader(); });
  addFrameScript(kPlaypage, [this] { screenPlaypage(); });
  addFrameScript(kInstructions, [this] { screenInstructions(); });
  for (int s = kMain; s <= kLastScene; ++s) addFrameScript(s, [this, s] { scenes_.sceneScreen(s); });
  addFrameScript(kFinalpages, [this] { screenFinal(); });

  // The progress store lives from the first use of the state store to the end of the process.
  if (!MyVar::so) MyVar::so = KeyValueStore::open(host.dataDir(), kProgressStore, host.log());

  // 2. The ad-free setting, 3. the advert service unless ad-free (blockAds is hidden by screen 1, the
  //    first moment it exists), 4. push, rating prompt and video service whatever the setting.
  readAdFree();
  if (!adFree) services_.AdMobExample();
  services_.PushServiceExample();
  services_.RatePromptExample();
  services_.AdColonyExample();

  // The saved rows of the parts' field tables, then the checks of the restored fields that must agree.
  record_.addFields(partFields());
  clock_.addRestoreChecks(record_);
  inventory_.addRestoreChecks(record_);
  scenes_.addRestoreChecks(record_);

  // Activation, deactivation and keys are handled on every processor, not only on "ARM" ones: elsewhere
  // progress would never be saved and Continue never offered. The architecture is still asked for.
  cpuArchitecture = std::string(host.architecture());
}

void Ads::readAdFree() {
  adFreeStore_ = KeyValueStore::open(host_->dataDir(), kAdFreeStore, host_->log());
  std::optional<bool> stored = adFreeStore_->getBool(kAdFreeKey);
  if (!stored || !*stored) {
    adFreeStore_->set(kAdFreeKey, false);
    adFreeStore_->flush();
  }
  adFree = adFreeStore_->getBool(kAdFreeKey).value_or(false);
}

PartFields Ads::partFields() {
  PartFields all = {
      // No save writes "once"; after a restore it is false, so the once-only set-up runs again on the first scene.
      {.name = "once", .var = &once, .save = Kept::falseAfterRestore},
      {.name = "gametimeStart", .var = &gametimeStart},
      {.name = "gameStatus", .var = &gameStatus, .save = Kept::whole},
      {.name = "timedeactive", .var = &timedeactive},
      {.name = "adFree", .var = &adFree},
      {.name = "cpuArchitecture", .var = &cpuArchitecture},
  };
  for (const PartFields& part : {clock_.fields(), inventory_.fields(), pacing_.fields()})
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

void Ads::registerFields(FieldRegistry& root) {
  registerPartFields(root, partFields());
  scenes_.registerFields(root);
  registerPartFields(root, record_.fields());
  services_.registerFields(root);
  hint_.registerFields(root);
}

// ---------------------------------------------------------------- input blocking

void Ads::EnabledFunc() { setInput(true); }

void Ads::DisabledFunc() { setInput(false); }

// ---------------------------------------------------------------- what clips may ask of the root

void Ads::finishGame() {
  inventory_.allremovedfuns();
  gotoScreen("finalpages");
}

// ---------------------------------------------------------------- screens

void Ads::setRunTimeDefaults() {
  once = false;
  gametimeStart = false;
  gameStatus = false;
  timedeactive = false;
  clock_.atStart();
  inventory_.atStart();
  pacing_.atStart();
}

void Ads::screenLoader() {
  pacing_.startNetworkWatch();
  stop();
  if (adFree) {
    if (Clip* b = child("blockAds")) b->setVisible(false);
  }
  setRunTimeDefaults();
}

void Ads::screenPlaypage() {
  stop();
  onPress("rateBtn", "rateBtnFun", [](Ads& a, const PointerEvent& e) { a.services_.rateBtnFun(e); });
  onPress("play_btn", "playNow1", [](Ads& a, const PointerEvent& e) { a.playNow1(e); });
  Clip* load = child("loadbtn");
  if (!load) return;
  if (MyVar::so->size() == 0) {
    load->gotoAndStop(1);
  } else if (record_.canContinue()) {
    load->gotoAndStop(2);
    load->setButtonMode(true);
    load->on(PointerKind::Click, "loadbtn_fun", [this](const PointerEvent& e) { loadbtn_fun(e); });
  }
}

void Ads::playNow1(const PointerEvent&) {
  playSound("Button");
  MyVar::so->clear();
  gotoScreen("instrcutionpage");
}

void Ads::loadbtn_fun(const PointerEvent&) {
  // The button is offered only for such a record; checked again so that no other record moves the view.
  if (!record_.canContinue()) return;
  playSound("Button");
  if (!adFree) services_.showSmartBanner();
  record_.loadFun();
  MyVar::monopen = true;
  startPlay();
  pacing_.restartTimer();  // counting on from the restored timeCnt, whatever the ad-free setting
  gotoAndStop(MyVar::lastFrame);
}

void Ads::screenInstructions() {
  stop();
  onPress("rateBtn", "rateBtnFun", [](Ads& a, const PointerEvent& e) { a.services_.rateBtnFun(e); });
  onPress("next_btns", "nxtpage", [](Ads& a, const PointerEvent& e) { a.nxtpage(e); });
}

void Ads::nxtpage(const PointerEvent&) {
  playSound("Button");
  MyVar::monopen = true;
  startPlay();
  if (!adFree) {
    pacing_.initAds();
    services_.showSmartBanner();
  }
  gotoScreen("main");
}

void Ads::screenFinal() {
  stop();
  onPress("rateBtn", "rateBtnFun", [](Ads& a, const PointerEvent& e) { a.services_.rateBtnFun(e); });
  MyVar::lastFrame = kFinalpages;
  MyVar::so->set("lastFrame", int32_t(kFinalpages));
  gametimeStart = false;
  gameStatus = true;
  stage().setPointerVisible(true);
  if (!adFree) services_.destroyAd();
  if (Clip* t = child("total_txt")) t->setText(std::to_string(clock_.score()));
  onPress("again_btn", "playNow", [](Ads& a, const PointerEvent& e) { a.playNow(e); });
}

void Ads::playNow(const PointerEvent&) {
  playSound("Button");
  gametimeStart = false;
  gameStatus = false;
  pacing_.stopTimer();
  if (!adFree) services_.destroyAd();
  MyVar::so->clear();
  MyVar::reset_fun();
  resetvaribl();
  gotoScreen("playpage");
}

void Ads::resetvaribl() {
  once = false;
  clock_.newGame();
  inventory_.newGame();
  record_.newGame();
}

// ---------------------------------------------------------------- the once-only game set-up

// The steps in their fixed order.
const Ads::SetupStep Ads::kSetupSteps[] = {
    [](Ads& a) { a.setupNetworkCheck(); },       // 1: popUp hidden, one network check
    [](Ads& a) { a.setupHideNotices(); },        // 2: mute_bg and watch_vid hidden,
    [](Ads& a) { a.wireWalkButton(); },          //    the walkthrough button wired
    [](Ads& a) { a.setupOnce(); },               // 3: once = true
    [](Ads& a) { a.clock_.startGameTimer(); },   // 4: the play clock
    [](Ads& a) { a.setupControls(); },           // 5: arrows, pause button and strip get the hand pointer and handlers
    [](Ads& a) { a.setupClearFlags(); },         // 6: HitClip, DragClip false
    [](Ads& a) { a.setupArrows(); },             // 7: the arrows when no close-up is open
    [](Ads& a) { a.inventory_.layOutStrip(); },  // 8: the held icons on their slots
    [](Ads& a) { a.setupBanner(); },             // 9: the banner
    [](Ads& a) { a.inventory_.lensReturnOnEntry(); },  // 10: a lens used and not yet back returns to the strip
    [](Ads& a) { a.scenes_.ballRingChecks(/*onClose=*/false); },  // 11: the two checks of close-up mv30
    [](Ads& a) { a.inventory_.ResumeTextFun(); },                 // 12: the four counts on their icons; input on
    [](Ads& a) { a.setupFinishedGame(); },     // 13: a continued game whose exit door is open goes to the final page
    [](Ads& a) { a.inventory_.inventrys(); },  // 14: the icons and the panel's close button take presses
};

void Ads::coomonfunscalls() {
  if (once) return;
  for (SetupStep step : kSetupSteps) {
    step(*this);
    if (currentFrame() == kFinalpages) return;
  }
}

void Ads::setupNetworkCheck() {
  if (Clip* notice = child("popUp")) notice->setVisible(false);
  pacing_.isConnectionOn();
}

void Ads::setupHideNotices() {
  for (const char* name : {"mute_bg", "watch_vid"})
    if (Clip* c = child(name)) c->setVisible(false);
}

void Ads::wireWalkButton() {
  Clip* walk = child("walk_btn");
  if (!walk) return;
  walk->setButtonMode(true);
  walk->on(PointerKind::Click, "walk_fun", [this](const PointerEvent& e) { hint_.walk_fun(e); });
}

void Ads::setupOnce() { once = true; }

void Ads::setupControls() {
  onPress("Right_btn", "Right_btnFun", [](Ads& a, const PointerEvent& e) { a.scenes_.Right_btnFun(e); });
  onPress("Left_btn", "Left_btnFun", [](Ads& a, const PointerEvent& e) { a.scenes_.Left_btnFun(e); });
  onPress("Up_btn", "Up_btnFun", [](Ads& a, const PointerEvent& e) { a.scenes_.Up_btnFun(e); });
  onPress("mute_btn", "mutefun", [](Ads& a, const PointerEvent& e) { a.clock_.mutefun(e); });
  // The strip itself has no hand: its icons have theirs, so its empty slots and gaps show the arrow.
}

void Ads::onPress(const char* name, const char* handler, PressHandler fn) {
  Clip* clip = child(name);
  if (!clip) return;
  clip->setButtonMode(true);
  clip->on(PointerKind::Press, handler, [this, fn](const PointerEvent& e) { fn(*this, e); });
}

void Ads::setupClearFlags() {
  MyVar::HitClip = false;
  MyVar::DragClip = false;
}

void Ads::setupArrows() {
  if (MyVar::TopCount == 0) BtnVisible_Fun();
}

void Ads::setupBanner() {
  if (!adFree) services_.showSmartBanner();
}

void Ads::setupFinishedGame() {
  if (!isFlagSet(MyVar::KeyHitArr, kExitDoorFlag)) return;
  finishGame();
}

// ---------------------------------------------------------------- lifecycle

void Ads::handleActivate() { host_->keepAwake().set(true); }

void Ads::handleDeactivate() {
  host_->sound().stopAll();
  pacing_.freezeCountdown();
  if (gametimeStart) timedeactive = true;
  if (!once) return;
  if (record_.saveFun()) saveNotice_.hide();
  else saveNotice_.show();
}

void Ads::onResume() {
  // A notice put up as the game left runs its time from the player's return.
  if (saveNotice_.shown()) saveNotice_.show();
  pacing_.resumeCountdown();
  timedeactive = false;
  pacing_.soundFun_new();
}

}  // namespace bg
