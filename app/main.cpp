// bramblegate: the game in a window, or headless under a script (--headless --script FILE).
#include <SDL.h>

#include <iostream>

#include "app/bramblegate_game.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
  bg::HostOptions opt;
  bool help = false;
  std::string error;
  if (!bg::parseOptions(argc, argv, opt, help, &error)) {
    std::cerr << "bramblegate: " << error << '\n' << bg::usage();
    return 2;
  }
  if (help) {
    std::cout << bg::usage();
    return 0;
  }
#ifdef __EMSCRIPTEN__
  // The browser calls the game back after main has returned, frame after frame: both live on.
  static bg::BramblegateGame game;
  static bg::Host host(opt, bg::gameHostSettings());
#else
  bg::BramblegateGame game;
  bg::Host host(opt, bg::gameHostSettings());
#endif
  return host.run(game);
}
