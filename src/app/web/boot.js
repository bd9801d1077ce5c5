// Starts the client: the program's files are named by their content, so the page says which.
(function () {
  "use strict";
  const me = document.currentScript;
  const program = me.dataset.program;
  const files = JSON.parse(me.dataset.files);
  let started;
  const ready = new Promise(function (resolve, reject) {
    started = function (ok) {
      (ok ? resolve : reject)(ok ? undefined : new Error("the client did not start"));
    };
  });
  const waiting = [];

  window.Module = {
    canvas: null,
    rouletteWaiting: waiting,
    rouletteStarted: function (ok) {
      const status = document.getElementById("status");
      if (status) {
        status.remove();
      }
      started(ok);
    },
    // The app ends when the player leaves it: sent to the background it has logged out and
    // ended, as a phone's app does, and comes back as a phone's app starts again; ended in sight
    // (the phone's exit), the page says so, since it cannot close itself.
    rouletteEnded: function () {
      if (document.hidden) {
        document.addEventListener("visibilitychange", function () {
          location.reload();
        });
        return;
      }
      document.getElementById("canvas").remove();
      const left = document.createElement("p");
      left.id = "status";
      left.append("You have left the table. ");
      const back = document.createElement("a");
      back.href = location.pathname;
      back.textContent = "Play again";
      left.append(back);
      document.body.append(left);
    },
    locateFile: function (name) {
      return files[name] || name;
    },
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
  };

  // The automation channel's commands for scripts and tests: one line in, its reply out.
  window.roulette = {
    ready: ready,
    command: function (line) {
      return ready.then(function () {
        return new Promise(function (resolve) {
          waiting.push(resolve);
          const size = lengthBytes(line) + 1;
          const text = Module._malloc(size);
          Module.stringToUTF8(line, text, size);
          Module._roulette_command(text);
          Module._free(text);
        });
      });
    },
  };

  function lengthBytes(text) {
    return new TextEncoder().encode(text).length;
  }

  // On a touch screen the first tap takes the page to full screen, turned landscape where the
  // browser allows it; where it does not, the portrait prompt asks the player instead.
  function goFullScreenOnce() {
    window.removeEventListener("pointerup", goFullScreenOnce, true);
    const page = document.documentElement;
    if (!matchMedia("(pointer: coarse)").matches || !page.requestFullscreen) {
      return;
    }
    page.requestFullscreen({ navigationUI: "hide" }).then(function () {
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock("landscape");
      }
    }).catch(function (error) {
      console.log("roulette: full screen not entered:", error.message);
    });
  }
  window.addEventListener("pointerup", goFullScreenOnce, true);

  // The worker lets the installed app start from its own cache; the app plays without it.
  if ("serviceWorker" in navigator) {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("service-worker.js").catch(function (error) {
        console.warn("the service worker is not registered: " + error);
      });
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    const canvas = document.getElementById("canvas");
    canvas.addEventListener("contextmenu", function (event) {
      event.preventDefault();
    });
    Module.canvas = canvas;
    const script = document.createElement("script");
    script.src = program;
    document.body.appendChild(script);
  });
})();
