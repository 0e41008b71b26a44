// The web platform's JavaScript: the canvas's WebGL context, its size, the
// page's pointer and key events, the loop's wake-ups, the window title and
// the program's end. glut.cpp calls the functions below; they call back the
// plomat* functions it exports. The page passes its settings as
// Module.plomat: { manualClock, pixelRatio, onExit(status), onTitle(text),
// onWindowSize(width, height), onContextLost() }. onWindowSize hears the
// program's own window size before the canvas's is read, so that the page
// may give the canvas that shape; onContextLost, that the browser took the
// WebGL context back and the program has stopped.
// "?plomatClock=manual" in the page's address sets manualClock too: a test's
// way to step any page frame by frame (instance.plomatAdvance).
mergeInto(LibraryManager.library, {
  $plomatPage: {
    settings: {},
    ended: false,
    timeout: null,
    listeners: [],
    resizeObserver: null,

    // Every call into the program goes through here: an exit in it ends
    // the program quietly, any other fault is the page's to see.
    call: function(run) {
      if (plomatPage.ended) return;
      try {
        run();
      } catch (e) {
        if (e instanceof ExitStatus) plomatPage.end(e.status);
        else if (e !== 'unwind') throw e;
      }
    },

    end: function(status) {
      if (plomatPage.ended) return;
      plomatPage.stop();
      Module['plomatEnded'] = true;
      Module['plomatExitStatus'] = status;
      if (plomatPage.settings.onExit) plomatPage.settings.onExit(status);
    },

    // Timers end and every listener goes, so that the page may start
    // another program on the same canvas.
    stop: function() {
      plomatPage.ended = true;
      if (plomatPage.timeout !== null) clearTimeout(plomatPage.timeout);
      plomatPage.timeout = null;
      for (var i = 0; i < plomatPage.listeners.length; i++) {
        var l = plomatPage.listeners[i];
        l.target.removeEventListener(l.type, l.handler, l.options);
      }
      plomatPage.listeners = [];
      if (plomatPage.resizeObserver) plomatPage.resizeObserver.disconnect();
      plomatPage.resizeObserver = null;
    },

    listen: function(target, type, handler, options) {
      target.addEventListener(type, handler, options);
      plomatPage.listeners.push({target: target, type: type, handler: handler, options: options});
    },

    ratio: function() {
      var r = Number(plomatPage.settings.pixelRatio);
      return r > 0 ? r : 1;
    },

    // The drawing buffer's pixels for a length of CSS pixels.
    bufferPixels: function(cssPixels) {
      return Math.max(1, Math.round(cssPixels * plomatPage.ratio()));
    },

    // The drawing buffer follows the canvas's size on the page.
    fitCanvas: function() {
      var canvas = Module['canvas'];
      var width = plomatPage.bufferPixels(canvas.clientWidth);
      var height = plomatPage.bufferPixels(canvas.clientHeight);
      if (canvas.width === width && canvas.height === height) return;
      canvas.width = width;
      canvas.height = height;
      plomatPage.call(function() { _plomatCanvasResized(width, height); });
    },

    // Canvas pixels from the top left.
    position: function(event) {
      var canvas = Module['canvas'];
      var box = canvas.getBoundingClientRect();
      var left = box.left + canvas.clientLeft, top = box.top + canvas.clientTop;
      var sx = canvas.clientWidth ? canvas.width / canvas.clientWidth : 1;
      var sy = canvas.clientHeight ? canvas.height / canvas.clientHeight : 1;
      return [Math.floor((event.clientX - left) * sx), Math.floor((event.clientY - top) * sy)];
    },

    pointer: function(kind, event) {
      if (!event.isPrimary) return;
      var at = plomatPage.position(event);
      var button = event.button >= 0 && event.button <= 2 ? event.button : 0;
      plomatPage.call(function() { _plomatPointer(kind, button, at[0], at[1]); });
    },

    // GLUT's key codes for the keys that have no character of their own and
    // that a demo uses. Tab, Enter and the rest stay the page's: they move
    // the focus and press buttons.
    keyCodes: {Escape: 27},

    key: function(event) {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      var target = event.target;
      if (target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName)))
        return;
      // Space presses a focused button or control; over the canvas or the
      // page it is the program's.
      if (event.key === ' ' && target && target.closest &&
          target.closest('button, a, summary, [role=slider], [role=button]'))
        return;
      var code = event.key.length === 1 ? event.key.charCodeAt(0) : plomatPage.keyCodes[event.key];
      if (code === undefined || code > 255) return;
      event.preventDefault();
      plomatPage.call(function() { _plomatKey(code, false); });
    },

    bind: function() {
      var canvas = Module['canvas'];
      canvas.style.touchAction = 'none';
      plomatPage.listen(canvas, 'pointerdown', function(e) {
        if (e.isPrimary) canvas.setPointerCapture(e.pointerId);
        // No focus by default (it would scroll), but the canvas takes it.
        e.preventDefault();
        canvas.focus({preventScroll: true});
        plomatPage.pointer(1, e);
      });
      plomatPage.listen(canvas, 'pointermove', function(e) { plomatPage.pointer(0, e); });
      plomatPage.listen(canvas, 'pointerup', function(e) { plomatPage.pointer(2, e); });
      plomatPage.listen(canvas, 'pointercancel', function(e) { plomatPage.pointer(2, e); });
      plomatPage.listen(canvas, 'pointerleave', function(e) {
        if (e.isPrimary) plomatPage.call(function() { _plomatPointer(3, 0, 0, 0); });
      });
      plomatPage.listen(canvas, 'contextmenu', function(e) { e.preventDefault(); });
      plomatPage.listen(document, 'keydown', plomatPage.key);
      // Refused unless prevented: a context lost for good could never come back.
      plomatPage.listen(canvas, 'webglcontextlost', function(e) {
        e.preventDefault();
        plomatPage.stop();
        if (plomatPage.settings.onContextLost) plomatPage.settings.onContextLost();
      });
      if (typeof ResizeObserver !== 'undefined') {
        plomatPage.resizeObserver = new ResizeObserver(plomatPage.fitCanvas);
        plomatPage.resizeObserver.observe(canvas);
      }
    },
  },

  plomatStartPage__deps: ['$plomatPage', '$GL', 'plomatCanvasResized', 'plomatPointer',
                          'plomatKey', 'plomatAdvance', 'plomatFrame', 'plomatSliderCount',
                          'plomatSlider', 'malloc'],
  plomatStartPage: function(width, height) {
    plomatPage.settings = Module['plomat'] || {};
    var canvas = Module['canvas'];
    if (!canvas) return 0;
    if (plomatPage.settings.onWindowSize) plomatPage.settings.onWindowSize(width, height);
    // The drawing buffer starts at the window's size; the page's style
    // sheet may size the canvas, and the buffer follows that (fitCanvas).
    // A page that sizes the canvas has its size from the start (with a
    // pixelRatio other than 1 the page must size it, or it would grow).
    var sized = canvas.clientWidth > 0 && canvas.clientHeight > 0;
    canvas.width = plomatPage.bufferPixels(sized ? canvas.clientWidth : width);
    canvas.height = plomatPage.bufferPixels(sized ? canvas.clientHeight : height);
    var context = GL.createContext(canvas, {
      majorVersion: 1, minorVersion: 0, alpha: false, depth: true, stencil: true,
      antialias: false, premultipliedAlpha: false, preserveDrawingBuffer: true,
    });
    if (!context) return 0;
    GL.makeContextCurrent(context);

    // An exit before the loop comes through emscripten's own path.
    var onExit = Module['onExit'];
    Module['onExit'] = function(status) {
      if (onExit) onExit(status);
      plomatPage.end(status);
    };
    Module['plomatTypeKey'] = function(key) {
      plomatPage.call(function() { _plomatKey(String(key).charCodeAt(0), true); });
    };
    Module['plomatStop'] = plomatPage.stop;
    Module['plomatAdvance'] = function(ms) {
      plomatPage.call(function() { _plomatAdvance(ms); });
    };
    Module['plomatFrame'] = function() { return _plomatFrame(); };
    // The toolkit's sliders: where each is on the canvas (drawing-buffer
    // pixels, top-down), where its knob is along its track (from the left,
    // or the bottom) and its fraction.
    var sliderOut = 0;
    Module['plomatSliders'] = function() {
      var list = [];
      if (plomatPage.ended) return list;
      if (!sliderOut) sliderOut = _malloc(6 * 4);
      var count = _plomatSliderCount();
      for (var i = 0; i < count; i++) {
        var fraction = _plomatSlider(i, sliderOut);
        if (fraction < 0) continue;
        var v = HEAP32.subarray(sliderOut >> 2, (sliderOut >> 2) + 6);
        list.push({vertical: v[0] === 1, left: v[1], top: v[2], width: v[3], height: v[4],
                   knob: v[5], fraction: fraction});
      }
      return list;
    };
    // A pointer event at a canvas pixel, as the pointer would give it: kind
    // 0 move, 1 press, 2 release of the left button.
    Module['plomatPointerAt'] = function(kind, x, y) {
      plomatPage.call(function() { _plomatPointer(kind, 0, x, y); });
    };
    plomatPage.bind();
    return 1;
  },

  plomatSchedule__deps: ['$plomatPage', 'plomatIterate'],
  plomatSchedule: function(delay) {
    if (plomatPage.timeout !== null) clearTimeout(plomatPage.timeout);
    plomatPage.timeout = null;
    if (delay < 0 || plomatPage.ended) return;
    plomatPage.timeout = setTimeout(function() {
      plomatPage.timeout = null;
      plomatPage.call(_plomatIterate);
    }, delay);
  },

  plomatCanvasWidth: function() { return Module['canvas'].width; },
  plomatCanvasHeight: function() { return Module['canvas'].height; },

  plomatSetTitle__deps: ['$plomatPage'],
  plomatSetTitle: function(title) {
    var text = UTF8ToString(title);
    if (plomatPage.settings.onTitle) plomatPage.settings.onTitle(text);
    else if (typeof document !== 'undefined') document.title = text;
  },

  plomatManualClock__deps: ['$plomatPage'],
  plomatManualClock: function() {
    var settings = Module['plomat'] || {};
    if (settings.manualClock) return 1;
    // A test may ask for it in the page's address, whatever the page.
    return typeof location !== 'undefined' &&
      new URLSearchParams(location.search).get('plomatClock') === 'manual' ? 1 : 0;
  },
});
