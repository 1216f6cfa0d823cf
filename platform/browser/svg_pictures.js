// The browser build's SVG pictures (linked as a --pre-js of every module built on bg_platform). The browser
// draws SVG itself, but an image costs it a document of its own (milliseconds each, seconds for all our
// art), so every .svg of the asset package is also in one atlas written with the module
// (platform/browser/svg_atlas.py): NAME.atlas.svg, a single SVG document holding each picture at its own
// place, and NAME.atlas.json, where each picture is, beside the module's NAME.js. The page may start
// decoding the atlas before the module's script runs (Module.bgSvgAtlas, a promise of { image, places });
// else it is fetched from beside the script. The start waits for it to decode, and the game's rasteriser
// (svg_raster_browser.cpp) then draws any picture synchronously from its place in the atlas, at any scale.
// Pictures are found by their bytes, which are all the rasteriser is given.
(function () {
  var decoder = new TextDecoder();
  var places = new Map();  // SVG text -> { x, y, w, h } in the atlas
  var atlas = null;
  // The package's pictures as the preload plugin sees them: [SVG text, file name].
  var unpacked = [];
  // The atlas's name: the module's script's, as NAME.atlas.svg beside it.
  var script = typeof document !== 'undefined' && document.currentScript ? document.currentScript.src : '';
  var atlasBase = script.replace(/\.js(\?.*)?$/, '') + '.atlas';

  Module['bgSvgPicture'] = function (bytes) {
    var place = atlas && places.get(decoder.decode(bytes));
    return place ? { image: atlas, x: place.x, y: place.y, w: place.w, h: place.h } : null;
  };

  function fetched(url) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
      return r;
    });
  }

  // The atlas image and its places, decoded; rejects when either cannot be had.
  function loadAtlas() {
    return Promise.all([
      fetched(atlasBase + '.svg').then(function (r) { return r.blob(); }),
      fetched(atlasBase + '.json').then(function (r) { return r.json(); }),
    ]).then(function (got) {
      var url = URL.createObjectURL(got[0]);
      var image = new Image();
      image.src = url;
      return image.decode().then(function () {
        URL.revokeObjectURL(url);
        return { image: image, places: got[1] };
      });
    });
  }

  // Once the package's pictures are all unpacked and the atlas decoded, each picture gets its place.
  function placePictures(decoded) {
    unpacked.forEach(function (picture) {
      var p = decoded.places[picture[1]];
      if (p && !places.has(picture[0])) places.set(picture[0], { x: p[0], y: p[1], w: p[2], h: p[3] });
    });
    unpacked = [];
    atlas = decoded.image;
  }

  // The module reads every other file itself (its sounds through SDL's WAV reader; the game reads no PNG in the browser):
  // emscripten's own plugins, which would decode them in the browser too, are turned off.
  Module['noAudioDecoding'] = true;
  Module['noImageDecoding'] = true;
  if (!Module['preloadPlugins']) Module['preloadPlugins'] = [];
  Module['preloadPlugins'].push({
    'canHandle': function (name) {
      return /\.svg$/i.test(name);
    },
    // The package's files are handed over one after another in one go; the start waits for the atlas. An
    // atlas that cannot be had stops the start (the page says why). The file is kept as it is.
    'handle': function (bytes, name, onload) {
      if (!unpacked.length) {
        addRunDependency('svg-atlas');
        var decoded = Module['bgSvgAtlas'] || loadAtlas();
        Promise.resolve().then(function () {
          return decoded;
        }).then(function (d) {
          placePictures(d);
          removeRunDependency('svg-atlas');
        }, function (e) {
          err('the pictures could not be loaded: ' + (e && e.message || e));
        });
      }
      unpacked.push([decoder.decode(bytes), name.slice(name.lastIndexOf('/') + 1)]);
      onload(bytes);
    },
  });
})();
