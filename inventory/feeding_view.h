#pragma once
// What the drop rules of the feeding boxes ask of the horse's view (inner view of close-up 5): its code
// class implements this, so a placed unit can close and re-arm the boxes.
namespace bg {

class FeedingView {
 public:
  virtual ~FeedingView() = default;
  /// Makes every box that is not filled unclickable.
  virtual void RemoveListenerFun() = 0;
  /// Makes the egg, grapes or carrot box clickable unless it is filled.
  virtual void eggboxFun() = 0;
  virtual void grapesboxFun() = 0;
  virtual void carrotboxFun() = 0;
};

}  // namespace bg
