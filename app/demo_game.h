#pragma once
// A small view that shows the runtime at work in a window until the game's own screens arrive: a crate
// that spins when clicked.
#include "platform/host/host.h"

namespace bg {

class DemoGame final : public Game {
 public:
  void registerClasses(CodeClasses& code, Host& host) override;
  void registerFields(FieldRegistry& state, FieldRegistry& root) override;
  void activate() override {}
  void deactivate() override {}
  void quitting() override {}

 private:
  int clicks_ = 0;
};

}  // namespace bg
