#include "platform/browser/canvas_keep.h"

#include <SDL.h>
#include <emscripten.h>

extern "C" {

/// The page's canvas has its WebGL context back: every texture and shader of the renderer went with the lost
/// one, so the game is told to make its renderer again and draw the whole view.
EMSCRIPTEN_KEEPALIVE void bg_canvas_context_restored() {
  SDL_Event e{};
  e.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&e);
}
}

namespace bg {

namespace {

// Wraps the canvas's getContext so that the WebGL context SDL asks for keeps its drawing buffer. A lost
// context's event is cancelled, which lets the browser restore it; the restored one is announced to the game.
// clang-format off
EM_JS(void, jsKeepCanvasPixels, (), {
  var canvas = Module.canvas;
  if (!canvas || canvas.bgKeepsPixels) return;
  canvas.bgKeepsPixels = true;
  var getContext = canvas.getContext;
  canvas.getContext = function(type, attributes) {
    if (String(type).indexOf("webgl") === 0)
      attributes = Object.assign({}, attributes || {}, {preserveDrawingBuffer: true});
    return getContext.call(canvas, type, attributes);
  };
  canvas.addEventListener("webglcontextlost", function(e) { e.preventDefault(); }, false);
  canvas.addEventListener("webglcontextrestored", function() { Module._bg_canvas_context_restored(); }, false);
});
EM_JS(int, jsCanvasKeepsPixels, (), {
  var gl = GL.currentContext && GL.currentContext.GLctx;
  var a = gl && gl.getContextAttributes();
  return a && a.preserveDrawingBuffer ? 1 : 0;
});

// Deleting a WebGL context also removes every emscripten event handler on its canvas, which are SDL's: while
// a renderer is destroyed, they stay.
EM_JS(void, jsHoldCanvasHandlers, (int hold), {
  if (hold) {
    JSEvents.bgRemoveAllHandlersOnTarget = JSEvents.removeAllHandlersOnTarget;
    JSEvents.removeAllHandlersOnTarget = function() {};
  } else if (JSEvents.bgRemoveAllHandlersOnTarget) {
    JSEvents.removeAllHandlersOnTarget = JSEvents.bgRemoveAllHandlersOnTarget;
  }
});
// clang-format on

}  // namespace

void keepCanvasPixels() { jsKeepCanvasPixels(); }

bool canvasKeepsPixels() { return jsCanvasKeepsPixels() != 0; }

void destroyCanvasRenderer(SDL_Renderer* r) {
  jsHoldCanvasHandlers(1);
  SDL_DestroyRenderer(r);
  jsHoldCanvasHandlers(0);
}

}  // namespace bg
