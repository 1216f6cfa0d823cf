// The browser build's SVG pictures (linked as a --pre-js of every module built on bg_platform). The browser
// draws SVG itself, but an image costs it a document of its own (milliseconds each, seconds for all our
// art), so every .svg of the asset package goes into one atlas: a single SVG document holding each picture
// as a nested <svg> at its own place, its ids made its own. A preload plugin collects the pictures while
// the package is unpacked, the start waits for the atlas to decode, and the game's rasteriser
// (svg_raster_browser.cpp) then draws any picture synchronously from its place in the atlas, at any scale.
// Pictures are found by their bytes, which are all the rasteriser is given.
(function () {
  // Space between two pictures of the atlas, in design pixels.
  var kGap = 2;
  var decoder = new TextDecoder();
  var pending = [];
  var places = new Map();  // SVG text -> { x, y, w, h } in the atlas
  var atlas = null;

  Module['bgSvgPicture'] = function (bytes) {
    var place = atlas && places.get(decoder.decode(bytes));
    return place ? { image: atlas, x: place.x, y: place.y, w: place.w, h: place.h } : null;
  };

  // The width and height of a picture's root element, in pixels (as the game reads them), or null.
  function size(text) {
    var root = /<svg\b[^>]*>/.exec(text);
    if (!root) return null;
    var w = /\swidth\s*=\s*["']\s*([0-9.]+)(px)?\s*["']/.exec(root[0]);
    var h = /\sheight\s*=\s*["']\s*([0-9.]+)(px)?\s*["']/.exec(root[0]);
    return w && h && Number(w[1]) > 0 && Number(h[1]) > 0 ? { w: Number(w[1]), h: Number(h[1]) } : null;
  }

  // One picture as a nested <svg> at (0, y): its prolog dropped, each id and reference to one prefixed.
  function nested(text, n, y) {
    var prefix = 'p' + n + '_';
    return text
      .replace(/<\?xml[^>]*\?>|<!DOCTYPE[^>]*>/g, '')
      .replace(/\sid\s*=\s*(["'])([^"']+)\1/g, function (m, q, id) { return ' id=' + q + prefix + id + q; })
      .replace(/url\(\s*#([^)\s]+)\s*\)/g, function (m, id) { return 'url(#' + prefix + id + ')'; })
      .replace(/(href\s*=\s*["'])#/g, '$1#' + prefix)
      .replace(/<svg\b/, '<svg x="0" y="' + y + '"');
  }

  function buildAtlas() {
    var parts = [];
    var y = 0;
    var width = 1;
    pending.forEach(function (text, n) {
      var s = size(text);
      if (!s || places.has(text)) return;
      places.set(text, { x: 0, y: y, w: s.w, h: s.h });
      parts.push(nested(text, n, y));
      y += Math.ceil(s.h) + kGap;
      width = Math.max(width, Math.ceil(s.w));
    });
    pending = [];
    var doc = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="' + width +
        '" height="' + Math.max(1, y) + '">' + parts.join('') + '</svg>';
    var url = URL.createObjectURL(new Blob([doc], { type: 'image/svg+xml' }));
    var image = new Image();
    image.src = url;
    return image.decode().then(function () {
      atlas = image;
    }, function () {
      places.clear();
      err('the browser could not decode the pictures');
    }).then(function () {
      URL.revokeObjectURL(url);
    });
  }

  // The module reads every other file itself (SDL_mixer its sounds; the game reads no PNG in the browser):
  // emscripten's own plugins, which would decode them in the browser too, are turned off.
  Module['noAudioDecoding'] = true;
  Module['noImageDecoding'] = true;
  if (!Module['preloadPlugins']) Module['preloadPlugins'] = [];
  Module['preloadPlugins'].push({
    'canHandle': function (name) {
      return /\.svg$/i.test(name);
    },
    // The package's files are handed over one after another in one go; the atlas is built once they all
    // are, and the start waits for it. The file is kept as it is.
    'handle': function (bytes, name, onload) {
      if (!pending.length) {
        addRunDependency('svg-atlas');
        Promise.resolve().then(buildAtlas).then(function () {
          removeRunDependency('svg-atlas');
        });
      }
      pending.push(decoder.decode(bytes));
      onload(bytes);
    },
  });
})();
