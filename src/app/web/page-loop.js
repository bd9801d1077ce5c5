// The client's loop on the page's clock: animation frames while something moves or waits to be
// drawn, a timer for the next thing due, and nothing at all while the table is still, until the
// player touches it, a reply comes or the page changes size. A loop that ran every animation
// frame would cost an idle page several per cent of a core.
mergeInto(LibraryManager.library, {
  page_loop_start: function () {
    var loop = { frame: 0, timer: 0 };
    Module["rouletteLoop"] = loop;
    function tick() {
      loop.frame = 0;
      loop.timer = 0;
      var wait = Module["_roulette_turn"]();
      if (wait == 0) {
        nextFrame();
      } else if (wait > 0) {
        loop.timer = setTimeout(tick, wait);
      }
    }
    // A hidden page gets no animation frames, yet what the app does on leaving (the logout and
    // its reply) must run then: timers do, as often as the browser lets a hidden page have them.
    function nextFrame() {
      if (document.hidden) {
        loop.timer = setTimeout(tick, 0);
      } else {
        loop.frame = requestAnimationFrame(tick);
      }
    }
    loop.wake = function () {
      if (loop.frame) {
        return;
      }
      if (loop.timer) {
        clearTimeout(loop.timer);
        loop.timer = 0;
      }
      nextFrame();
    };
    if (window.visualViewport) {
      window.visualViewport.addEventListener("resize", loop.wake);
    }
    document.addEventListener("visibilitychange", function () {
      if (loop.frame) {
        cancelAnimationFrame(loop.frame);
        loop.frame = 0;
      }
      loop.wake();
    });
    // After SDL's own handlers (on the canvas and the document) have queued the event.
    ["pointerdown", "pointermove", "pointerup", "touchstart", "touchmove", "touchend",
     "touchcancel", "keydown", "keyup", "beforeinput", "input", "wheel", "resize",
     "focus"].forEach(function (type) {
      window.addEventListener(type, loop.wake, { passive: true });
    });
    loop.wake();
  },
  page_loop_wake: function () {
    var loop = Module["rouletteLoop"];
    if (loop) {
      loop.wake();
    }
  },
});
