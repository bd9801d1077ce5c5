// The page's visibility and its leaving, for PageLifecycle and FetchHttpClient. The listeners
// are put once, as the program loads; they tell the C++ side through roulette_page_changed
// once a PageLifecycle has started.
mergeInto(LibraryManager.library, {
  $roulettePage__postset: 'roulettePage.install();',
  $roulettePage: {
    // From pagehide on: requests made now must outlive the page.
    leaving: false,
    tell: null,
    // The codes PageLifecycle.cpp's kCallbackOf is ordered by.
    visible: 0,
    hidden: 1,
    left: 2,
    install: function() {
      if (typeof window !== 'object' || typeof document !== 'object') return;
      document.addEventListener('visibilitychange', function() {
        if (roulettePage.tell) {
          roulettePage.tell(document.hidden ? roulettePage.hidden : roulettePage.visible);
        }
      });
      window.addEventListener('pagehide', function() {
        roulettePage.leaving = true;
        if (roulettePage.tell) roulettePage.tell(roulettePage.left);
      });
      window.addEventListener('pageshow', function(event) {
        // Back from the back-forward cache: the page lives on.
        if (event.persisted) roulettePage.leaving = false;
      });
    },
  },

  roulette_page_listen__deps: ['$roulettePage'],
  roulette_page_listen: function() {
    roulettePage.tell = function(event) {
      _roulette_page_changed(event);
    };
  },

  roulette_page_hidden: function() {
    return typeof document === 'object' && document.hidden ? 1 : 0;
  },
});
