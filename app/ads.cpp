#include "app/ads.h"

#include "inventory/tools.h"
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
  for (int s = kMain; s <= kLastScene; ++s) addFrameScript(s, [this, s] { sceneScreen(s); });
  addFrameScript(kFinalpages, [this] { screenFinal(); });

  // The progress store lives from the first use of the state store to the end of the process.
  if (!MyVar::so) MyVar::so = KeyValueStore::open(host.dataDir(), kProgressStore, host.log());

  // 2. The ad-free setting, 3. the advert service unless ad-free (blockAds is hidden by screen 1, the
  //    first moment it exists), 4. push, rating prompt and video service whatever the setting.
  readAdFree();
  if (!adFree) AdMobExample();
  PushServiceExample();
  RatePromptExample();
  AdColonyExample();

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

void Ads::registerFields(FieldRegistry& root) {
  root.bind("once", once);
  root.bind("gametimeStart", gametimeStart);
  root.bind("gameStatus", gameStatus);
  root.bind("timedeactive", timedeactive);
  root.bind("adFree", adFree);
  root.bind("cpuArchitecture", cpuArchitecture);
  registerClockFields(root);
  registerInventoryFields(root);
  registerPacingFields(root);
  registerSceneFields(root);
  registerSaveFields(root);
  registerServiceFields(root);
}

// ---------------------------------------------------------------- input blocking

void Ads::EnabledFunc() { setInput(true); }

void Ads::DisabledFunc() { setInput(false); }

// ---------------------------------------------------------------- what clips may ask of the root

void Ads::removeForGood(int id) {
  RemFun();
  if (Clip* ic = icon(id)) ic->setX(InventoryStrip::kRemovedIconX);
  removeFromArray(id);
}

void Ads::hideArrows() {
  for (const char* name : {"Right_btn", "Left_btn", "Up_btn", "Down_btn"})
    if (Clip* c = child(name)) c->setVisible(false);
}

Clip* Ads::openCloseUp() { return MyVar::TopCount == 0 ? nullptr : MClip.get(); }

void Ads::finishGame() {
  allremovedfuns();
  gotoScreen("finalpages");
}

// ---------------------------------------------------------------- screens

void Ads::setRunTimeDefaults() {
  once = false;
  gametimeStart = false;
  gameStatus = false;
  timedeactive = false;
  gametimePause = false;
  timerbool = false;
  array.clear();
  timerunss = 0;
  min = "0";
  sec = "0";
  score = 0;
  ef_mut = false;
  total = kItemCount;
  timeCnt = 0;
  gameExitPause = false;
  hasWifi = false;
  hasMobile = false;
}

void Ads::screenLoader() {
  stop();
  if (adFree) {
    if (Clip* b = child("blockAds")) b->setVisible(false);
  }
  setRunTimeDefaults();
}

void Ads::screenPlaypage() {
  stop();
  onPress("rateBtn", "rateBtnFun", [](Ads& a, const PointerEvent& e) { a.rateBtnFun(e); });
  onPress("play_btn", "playNow1", [](Ads& a, const PointerEvent& e) { a.playNow1(e); });
  Clip* load = child("loadbtn");
  if (!load) return;
  if (MyVar::so->size() == 0) {
    load->gotoAndStop(1);
  } else if (canContinue()) {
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

void Ads::screenInstructions() {
  stop();
  onPress("rateBtn", "rateBtnFun", [](Ads& a, const PointerEvent& e) { a.rateBtnFun(e); });
  onPress("next_btns", "nxtpage", [](Ads& a, const PointerEvent& e) { a.nxtpage(e); });
}

void Ads::nxtpage(const PointerEvent&) {
  playSound("Button");
  MyVar::monopen = true;
  gametimeStart = true;
  if (!adFree) {
    // The advert pacing (initAds) starts here once it exists.
    showSmartBanner();
  }
  gotoScreen("main");
}

void Ads::screenFinal() {
  stop();
  onPress("rateBtn", "rateBtnFun", [](Ads& a, const PointerEvent& e) { a.rateBtnFun(e); });
  MyVar::lastFrame = kFinalpages;
  MyVar::so->set("lastFrame", int32_t(kFinalpages));
  gametimeStart = false;
  gameStatus = true;
  stage().setPointerVisible(true);
  if (!adFree) destroyAd();
  if (Clip* t = child("total_txt")) t->setText(std::to_string(score));
  onPress("again_btn", "playNow", [](Ads& a, const PointerEvent& e) { a.playNow(e); });
}

void Ads::playNow(const PointerEvent&) {
  playSound("Button");
  gametimeStart = false;
  gameStatus = false;
  host_->scheduler().cancel(tInt);
  if (!adFree) destroyAd();
  MyVar::so->clear();
  MyVar::reset_fun();
  resetvaribl();
  gotoScreen("playpage");
}

void Ads::resetvaribl() {
  once = false;
  timerbool = false;
  array.clear();
  timerunss = 0;
  score = 0;
  ef_mut = false;
  total = kItemCount;
  clueArr = {""};
  backArray.clear();
  puzzlearry.clear();
  arr.clear();
  dummyarry.clear();
  objectTaken = 0;
  ans = 0;
  gesec = 0;
  sub = 0;
  mm = 0;
  resetDragState();
}

// ---------------------------------------------------------------- the once-only game set-up

// The steps in their fixed order. Steps that belong to work still to come slot in where their comment
// stands: the network check (1) and the walkthrough button (2).
const Ads::SetupStep Ads::kSetupSteps[] = {
    [](Ads& a) { a.setupHideNotices(); },     // 1, 2: popUp, mute_bg and watch_vid hidden
    [](Ads& a) { a.setupOnce(); },            // 3: once = true
    [](Ads& a) { a.startGameTimer(); },       // 4: the play clock
    [](Ads& a) { a.setupControls(); },        // 5: arrows, pause button and strip get the hand pointer and handlers
    [](Ads& a) { a.setupClearFlags(); },      // 6: HitClip, DragClip false
    [](Ads& a) { a.setupArrows(); },          // 7: the arrows when no close-up is open
    [](Ads& a) { a.layOutStrip(); },          // 8: the held icons on their slots
    [](Ads& a) { a.setupBanner(); },          // 9: the banner
    [](Ads& a) { lensReturnOnEntry(a); },     // 10: a lens used and not yet back returns to the strip
    [](Ads& a) { a.setupBallRingChecks(); },  // 11: the two checks of close-up mv30
    [](Ads& a) { a.ResumeTextFun(); },        // 12: the four counts on their icons; pointer input on
    [](Ads& a) { a.setupFinishedGame(); },    // 13: a continued game whose exit door is open goes to the final page
    [](Ads& a) { a.inventrys(); },            // 14: the icons and the panel's close button take presses
};

void Ads::coomonfunscalls() {
  if (once) return;
  for (SetupStep step : kSetupSteps) {
    step(*this);
    if (currentFrame() == kFinalpages) return;
  }
}

void Ads::setupHideNotices() {
  for (const char* name : {"popUp", "mute_bg", "watch_vid"})
    if (Clip* c = child(name)) c->setVisible(false);
}

void Ads::setupOnce() { once = true; }

void Ads::setupControls() {
  onPress("Right_btn", "Right_btnFun", [](Ads& a, const PointerEvent& e) { a.Right_btnFun(e); });
  onPress("Left_btn", "Left_btnFun", [](Ads& a, const PointerEvent& e) { a.Left_btnFun(e); });
  onPress("Up_btn", "Up_btnFun", [](Ads& a, const PointerEvent& e) { a.Up_btnFun(e); });
  onPress("mute_btn", "mutefun", [](Ads& a, const PointerEvent& e) { a.mutefun(e); });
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
  if (!adFree) showSmartBanner();
}

void Ads::setupBallRingChecks() { ballRingChecks(/*onClose=*/false); }

void Ads::setupFinishedGame() {
  if (!isFlagSet(MyVar::KeyHitArr, kExitDoorFlag)) return;
  finishGame();
}

// ---------------------------------------------------------------- lifecycle

void Ads::handleActivate() { host_->keepAwake().set(true); }

void Ads::handleDeactivate() {
  host_->sound().stopAll();
  // The advert countdown's freeze comes with the advert pacing.
  if (gametimeStart) timedeactive = true;
  if (once) saveFun();
}

void Ads::onResume() { timedeactive = false; }

}  // namespace bg
