#include "scenes/scene_navigation.h"

#include <array>

#include "platform/clip/stage.h"
#include "state/game_data.h"
#include "state/instance_names.h"
#include "state/my_var.h"
#include "state/save_record.h"
#include "state/shell.h"

namespace bg {

namespace {

// One scene: its screen, container, close-ups and neighbours.
struct SceneDef {
  const char* label;
  int screen;
  const char* container;
  // Both ends are included, and the ranges of the table follow on without overlap from 1 to 39, so
  // a close-up number belongs to one scene.
  int firstCloseUp, lastCloseUp;
  const char* right;  // neighbour scene to the right, nullptr for none
  const char* left;
  bool showRight, showLeft;  // arrows offered while no close-up is open
};

// The scene graph. No arrow leads from "f3" to "f4": the passage door does.
constexpr std::array<SceneDef, 6> kScenes{{
    {"main", kMain, "Clip1", 1, 5, "f1", nullptr, true, false},
    {"f1", kF1, "Clip2", 6, 12, "f2", "main", true, true},
    {"f2", kF2, "Clip3", 13, 23, "f3", "f1", true, true},
    {"f3", kF3, "Clip4", 24, 28, nullptr, "f2", false, true},
    {"f4", kF4, "Clip5", 29, 33, "f5", "f3", true, true},
    {"f5", kF5, "Clip6", 34, 39, nullptr, "f4", false, true},
}};

constexpr int kFirstSceneScreen = kMain;
constexpr const char* kArrows[] = {"Right_btn", "Left_btn", "Up_btn", "Down_btn"};
constexpr int kBallRingCloseUp = 30;
constexpr int kLeafLockCloseUp = 4;
constexpr int kLeafKeyFlag = 2;  // KeyTakeArr element of the leaf-covered key

// The screen number is turned straight into a table index, so the scene screens must be
// consecutive from kMain and in table order. Any other screen gives nullptr, which callers take as
// "not in a scene".
const SceneDef* sceneOf(int screen) {
  int i = screen - kFirstSceneScreen;
  return i >= 0 && i < int(kScenes.size()) ? &kScenes[size_t(i)] : nullptr;
}

std::string closeUpName(int k) { return numberedName(kCloseUpPrefix, k); }

// The close-up number k of a clip named "mv" + k, or 0.
int closeUpNumber(const Clip& c) { return nameNumber(c.name(), kCloseUpPrefix, closeup::kCount); }

}  // namespace

std::vector<std::string> SceneNavigation::neededChildren() {
  std::vector<std::string> needs{"Right_btn", "Left_btn", "Up_btn", "Down_btn"};
  for (const SceneDef& s : kScenes) {
    needs.push_back(s.container);
    for (int k = s.firstCloseUp; k <= s.lastCloseUp; ++k) needs.push_back(closeUpPath(k) + ".box1");
  }
  return needs;
}

std::vector<std::string> SceneNavigation::neededLabels() {
  std::vector<std::string> labels;
  for (const SceneDef& s : kScenes) labels.emplace_back(s.label);
  return labels;
}

// Close-up 15 lies in the range 13 to 23, so its path starts with "Clip3". A number outside every
// range yields the bare name with no container.
std::string SceneNavigation::closeUpPath(int k) {
  for (const SceneDef& s : kScenes)
    if (k >= s.firstCloseUp && k <= s.lastCloseUp) return std::string(s.container) + "." + closeUpName(k);
  return closeUpName(k);
}

void SceneNavigation::hideArrows() {
  for (const char* name : kArrows)
    if (Clip* c = root_.view().child(name)) c->setVisible(false);
}

void SceneNavigation::showZoomed(Clip& mv, int k) {
  mClip_ = mv.ref();
  mv.gotoAndStop(closeup::kZoomedState);
  if (Clip* container = mv.parent()) {
    // The index is read before the clip is raised; read afterwards, it would be the front place
    // and Down could not put the clip back where it was.
    stackPlace_[k] = container->childIndex(&mv);
    container->bringToFront(&mv);
  }
}

void SceneNavigation::addRestoreChecks(SaveRecord& record) {
  record.addRestoreCheck([](const SaveRecord::Report& report) {
    // Down leaves an open close-up for screen `cframe`: in a restored game that must be the restored scene,
    // or Down would lead to the loader, the menu, the final page or another scene.
    const bool inScene = sceneOf(MyVar::lastFrame) != nullptr;
    // A return screen matters only while a close-up is open in a real scene, so other records are
    // left untouched.
    if (!inScene || !MyVar::downPressed || MyVar::cframe == MyVar::lastFrame) return;
    MyVar::cframe = MyVar::lastFrame;
    report("cframe", "is not the scene of the open close-up; set to the restored screen");
  });
}

void SceneNavigation::registerFields(FieldRegistry& root) {
  // The open, or last opened, close-up by instance name ("" for none); read only, as it names a clip.
  root.add(
      "MClip", [this] { return nlohmann::json(mClip_ ? mClip_.get()->name() : std::string()); },
      [](const nlohmann::json&) { return false; });
}

void SceneNavigation::BtnVisible_Fun() {
  Clip& a = root_.view();
  // Hiding all four arrows first means the code below just has to show those that apply, and a
  // screen outside the scenes shows none.
  hideArrows();
  const SceneDef* s = sceneOf(a.currentFrame());
  if (!s) return;
  auto offer = [&](const char* name, const char* handler, void (SceneNavigation::*fn)(const PointerEvent&)) {
    Clip* c = a.child(name);
    if (!c) return;
    c->setVisible(true);
    c->setButtonMode(true);
    c->on(PointerKind::Press, handler, [this, fn](const PointerEvent& e) { (this->*fn)(e); });
  };
  // An open close-up offers Down alone, so the player cannot walk away from it without closing it.
  if (MyVar::downPressed) {
    offer("Down_btn", "Down_btnFun", &SceneNavigation::Down_btnFun);
    return;
  }
  if (s->showRight) offer("Right_btn", "Right_btnFun", &SceneNavigation::Right_btnFun);
  if (s->showLeft) offer("Left_btn", "Left_btnFun", &SceneNavigation::Left_btnFun);
}

void SceneNavigation::Bg_Fun(int n) {
  if (n < 1 || n > int(kScenes.size())) return;
  const SceneDef& s = kScenes[size_t(n - 1)];
  Clip* container = root_.view().child(s.container);
  if (!container) return;
  for (int k = s.firstCloseUp; k <= s.lastCloseUp; ++k) {
    Clip* mv = container->child(closeUpName(k));
    // Close-ups away from their first state or retired in FrmArr get no handler and stay closed to
    // clicks.
    if (!mv || mv->currentFrame() != 1 || isFlagSet(MyVar::FrmArr, k)) continue;
    // The place is noted before a click can raise the clip, since bg_fun() brings it to the front
    // without noting anything.
    stackPlace_[k] = container->childIndex(mv);
    mv->setButtonMode(true);
    // The scene number is part of the handler name, "bg3_fun" for scene f2, and bg_fun() must
    // build the same name to remove it.
    std::string handler = "bg" + std::to_string(n) + "_fun";
    mv->on(PointerKind::Click, handler, [this, n](const PointerEvent& e) { bg_fun(n, e); });
  }
}

void SceneNavigation::bg_fun(int n, const PointerEvent& e) {
  Clip* mv = e.currentTarget;
  int k = mv ? closeUpNumber(*mv) : 0;
  if (!k) return;
  mClip_ = mv->ref();
  mv->off(PointerKind::Click, "bg" + std::to_string(n) + "_fun");
  mv->setButtonMode(false);
  if (Clip* container = mv->parent()) container->bringToFront(mv);
  if (mv->currentFrame() != 1) return;
  // The screen and both markers are set before BlackTweenFun1(), whose call to BtnVisible_Fun()
  // picks the Down arrow from downPressed.
  MyVar::cframe = root_.view().currentFrame();
  MyVar::downPressed = true;
  MyVar::TopCount = k;
  BlackTweenFun1();
}

void SceneNavigation::BlackTweenFun1() {
  if (Clip* mv = mClip_.get()) mv->gotoAndStop(closeup::kZoomedState);
  BtnVisible_Fun();
}

void SceneNavigation::BlackTweenFun() { root_.view().gotoAndStop(MyVar::cframe); }

void SceneNavigation::ballRingChecks(bool onClose) {
  Clip& a = root_.view();
  Clip* mv = mClip_.get();
  if (!mv || mv->currentFrame() != closeup::kZoomedState) return;
  Clip* view = mv->child("box1");
  std::string label = view ? view->currentLabel() : "";
  int k = closeUpNumber(*mv);
  const char* scene = sceneOf(a.currentFrame()) ? sceneOf(a.currentFrame())->label : "";
  Stage& st = a.stage();
  if (std::string(scene) == "f4" && k == kBallRingCloseUp) {
    if (label == "a4" && !MyVar::SwapMoveDone) {
      // The ball was being dragged: its view-wide handlers go with the view.
      st.off(PointerKind::Move, "ms_mov");
      st.off(PointerKind::Release, "ms_up");
    } else if ((label == "a5" || label == "a6" || label == "a7") && !MyVar::IconDone) {
      // The reveal after the solved ring plays again on the next visit; so does one cut short, as a continued
      // game gives input back while a restored view plays it.
      MyVar::SwapMove_Done = false;
    }
    return;
  }
  if (onClose && std::string(scene) == "main" && k == kLeafLockCloseUp && label == "a4" &&
      !isFlagSet(MyVar::KeyTakeArr, kLeafKeyFlag)) {
    st.offTick("enter_fun");
    st.off(PointerKind::Release, "up_fun");
  }
}

void SceneNavigation::Down_btnFun(const PointerEvent&) {
  Clip& a = root_.view();
  root_.playSound("Button");
  restIcons_();
  const SceneDef* s = sceneOf(a.currentFrame());
  if (!s) return;
  ballRingChecks(/*onClose=*/true);
  MyVar::downPressed = false;
  MyVar::TopCount = 0;
  BtnVisible_Fun();
  Clip* mv = mClip_.get();
  if (mv) {
    mv->gotoAndStop(closeup::kHotspotState);
    int k = closeUpNumber(*mv);
    auto place = stackPlace_.find(k);
    if (Clip* container = mv->parent(); container && place != stackPlace_.end())
      container->setChildIndex(mv, size_t(place->second));
  }
  Bg_Fun(s->screen - kFirstSceneScreen + 1);
  BlackTweenFun();
}

void SceneNavigation::walk(int direction) {
  root_.playSound("Button");
  MyVar::TopCount = 0;
  restIcons_();
  const SceneDef* s = sceneOf(root_.view().currentFrame());
  if (!s) return;
  const char* to = direction > 0 ? s->right : s->left;
  if (to) root_.gotoScreen(to);
}

void SceneNavigation::Right_btnFun(const PointerEvent&) { walk(+1); }

void SceneNavigation::Left_btnFun(const PointerEvent&) { walk(-1); }

void SceneNavigation::Up_btnFun(const PointerEvent&) {
  root_.playSound("Button");
  MyVar::TopCount = 0;
  restIcons_();
}

void SceneNavigation::sceneScreen(int screen) {
  Clip& a = root_.view();
  const SceneDef* s = sceneOf(screen);
  if (!s) return;
  a.stop();
  if (screen == kFirstSceneScreen) {
    if (Clip* w = a.child("watch_vid")) w->setVisible(false);
    root_.wireWalkButton();
    a.stage().setPointerVisible(true);
    MyVar::DragClip = false;
    root_.coomonfunscalls();
    // Leaving here keeps the rest of the method from recording this scene as lastFrame when the
    // game is already on another screen.
    if (a.currentFrame() != screen) return;  // a won game went on to the final page
  }
  BtnVisible_Fun();
  Clip* container = a.child(s->container);
  if (MyVar::downPressed && MyVar::TopCount >= 1) {
    // A continued game with a close-up open shows it zoomed. A close-up number that is not in this
    // scene (a damaged record) is treated as none open.
    Clip* mv = container ? container->child(closeUpName(MyVar::TopCount)) : nullptr;
    if (mv) {
      showZoomed(*mv, MyVar::TopCount);
    } else {
      MyVar::downPressed = false;
      MyVar::TopCount = 0;
      // The earlier call saw downPressed set and offered Down; with the marker cleared, this one
      // brings back the side arrows.
      BtnVisible_Fun();
    }
  } else if (!MyVar::downPressed) {
    MyVar::TopCount = 0;
  }
  // The screen is recorded in memory and, when the saved object exists, in the record too.
  MyVar::lastFrame = screen;
  if (MyVar::so) MyVar::so->set("lastFrame", int32_t(screen));
  // The main scene made this call near the top, so it is skipped here. The other scenes make it
  // after recording the screen, and stop if it moved the game elsewhere.
  if (screen != kFirstSceneScreen) {
    root_.coomonfunscalls();
    if (a.currentFrame() != screen) return;
  }
  // Hotspots are armed last, once a restored close-up is zoomed, so that the state test in
  // Bg_Fun() can pass over it. The argument runs from 1 for main to 6 for f5.
  Bg_Fun(s->screen - kFirstSceneScreen + 1);
}

}  // namespace bg
