// The browser's fetch behind FetchHttpClient: each request's outcome comes back through
// roulette_fetch_done(request, status, data, length): an HTTP status with the reply's bytes,
// or status 0 with the reason there was no answer.
mergeInto(LibraryManager.library, {
  // request number -> its AbortController, while it is out
  $rouletteFetchesOut: '=new Map()',

  $rouletteFetch__deps: ['$rouletteFetchesOut', 'malloc', 'free'],
  $rouletteFetch: {
    isLoopbackHost: function(host) {
      // The URL parser gives hosts in canonical form: "127.0.0.1" for "127.1", "[::1]" for
      // every spelling of the IPv6 loopback.
      return host === 'localhost' || host === '[::1]' || /^127\.\d+\.\d+\.\d+$/.test(host);
    },
    // 0 when the address may be sent; else 1 cleartext off this device, 2 another scheme,
    // 3 no address. A relative address is the page's own origin's.
    refusal: function(address) {
      var url;
      try {
        url = new URL(address, location.href);
      } catch (e) {
        return 3;
      }
      if (url.protocol === 'https:') return 0;
      if (url.protocol !== 'http:') return 2;
      return rouletteFetch.isLoopbackHost(url.hostname) ? 0 : 1;
    },
    hand: function(request, status, bytes) {
      if (!rouletteFetchesOut.delete(request)) return;
      var data = _malloc(Math.max(bytes.length, 1));
      HEAPU8.set(bytes, data);
      try {
        _roulette_fetch_done(request, status, data, bytes.length);
      } finally {
        _free(data);
      }
    },
    fail: function(request, reason) {
      rouletteFetch.hand(request, 0, new TextEncoder().encode(reason));
    },
  },

  roulette_fetch_refusal__deps: ['$rouletteFetch'],
  roulette_fetch_refusal: function(address) {
    return rouletteFetch.refusal(UTF8ToString(address));
  },

  roulette_fetch_start__deps: ['$rouletteFetch', '$rouletteFetchesOut', '$roulettePage'],
  roulette_fetch_start: function(request, address, body, bodyLength, timeoutMs) {
    var controller = new AbortController();
    var timedOut = false;
    var timer = setTimeout(function() {
      timedOut = true;
      controller.abort();
    }, timeoutMs);
    rouletteFetchesOut.set(request, controller);
    fetch(UTF8ToString(address), {
      method: 'POST',
      headers: {'Content-Type': 'application/x-www-form-urlencoded'},
      body: HEAPU8.slice(body, body + bodyLength),
      credentials: 'same-origin',
      cache: 'no-store',
      // A redirect would turn the POST into a GET elsewhere; it is an answer we do not take.
      redirect: 'manual',
      // Made while the page is being left: the browser sends it even after the page is gone.
      keepalive: roulettePage.leaving,
      signal: controller.signal,
    }).then(function(response) {
      if (response.type === 'opaqueredirect') {
        clearTimeout(timer);
        rouletteFetch.fail(request, 'redirected, which is refused');
        return;
      }
      return response.arrayBuffer().then(function(reply) {
        clearTimeout(timer);
        rouletteFetch.hand(request, response.status, new Uint8Array(reply));
      });
    }).catch(function(error) {
      clearTimeout(timer);
      if (timedOut) {
        rouletteFetch.fail(request, 'no answer within ' + timeoutMs / 1000 + ' s');
      } else {
        rouletteFetch.fail(request, 'no answer: ' + error.message);
      }
    });
  },

  roulette_fetch_abort__deps: ['$rouletteFetchesOut'],
  roulette_fetch_abort: function(request) {
    var controller = rouletteFetchesOut.get(request);
    if (controller) {
      rouletteFetchesOut.delete(request);
      controller.abort();
    }
  },
});
