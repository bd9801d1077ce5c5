// The window's online and offline events, for OnlineStatusMonitor: put once, on its first
// start, they tell the C++ side through roulette_online_changed.
mergeInto(LibraryManager.library, {
  $rouletteOnline: {listening: false},

  roulette_online_listen__deps: ['$rouletteOnline'],
  roulette_online_listen: function() {
    if (rouletteOnline.listening || typeof window !== 'object') return;
    rouletteOnline.listening = true;
    var tell = function() {
      _roulette_online_changed();
    };
    window.addEventListener('online', tell);
    window.addEventListener('offline', tell);
  },
});
