// One HEAD request for WebReachabilityProbe; its outcome comes back through
// roulette_probe_done(probe, reachable).
mergeInto(LibraryManager.library, {
  // probe number -> its AbortController, while it is out
  $rouletteProbes: '=new Map()',

  roulette_probe_start__deps: ['$rouletteProbes'],
  roulette_probe_start: function(probe, address, timeoutMs) {
    var tell = function(reachable) {
      if (rouletteProbes.delete(probe)) _roulette_probe_done(probe, reachable ? 1 : 0);
    };
    var controller = new AbortController();
    rouletteProbes.set(probe, controller);
    var url;
    try {
      url = new URL(UTF8ToString(address), location.href);
    } catch (e) {
      setTimeout(tell, 0, false);
      return;
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') {
      setTimeout(tell, 0, false);
      return;
    }
    var timer = setTimeout(function() {
      controller.abort();
    }, timeoutMs);
    // no-cors: any answer, even another origin's that the page may not read, is an answer.
    fetch(url.href, {
      method: 'HEAD',
      mode: 'no-cors',
      credentials: 'omit',
      cache: 'no-store',
      redirect: 'manual',
      signal: controller.signal,
    }).then(function() {
      clearTimeout(timer);
      tell(true);
    }, function() {
      clearTimeout(timer);
      tell(false);
    });
  },

  roulette_probe_abort__deps: ['$rouletteProbes'],
  roulette_probe_abort: function(probe) {
    var controller = rouletteProbes.get(probe);
    if (controller) {
      rouletteProbes.delete(probe);
      controller.abort();
    }
  },
});
