// Web Audio for WebSoundPlayer: one AudioContext for the page, made suspended and resumed by
// the player's first gesture, as browsers let a page sound only after one.
mergeInto(LibraryManager.library, {
  $rouletteAudio: {
    context: null,
    // pointerdown and touchstart come first; on touch screens browsers count the gesture only
    // from pointerup or touchend, so those resume too.
    unlockEvents: ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'keydown'],
    // player number -> {voices (the most at once), clips: name -> clip, sounding: sources}
    players: {},
    open: function() {
      if (rouletteAudio.context) return true;
      var Context = typeof window === 'object' && (window.AudioContext || window.webkitAudioContext);
      if (!Context) return false;
      try {
        rouletteAudio.context = new Context();
      } catch (e) {
        err('roulette: no sound: ' + e.message);
        return false;
      }
      var context = rouletteAudio.context;
      context.suspend();
      var unlock = function() {
        context.resume().then(function() {
          if (context.state !== 'running') return;
          rouletteAudio.unlockEvents.forEach(function(name) {
            window.removeEventListener(name, unlock, true);
          });
        }, function() {});
      };
      rouletteAudio.unlockEvents.forEach(function(name) {
        window.addEventListener(name, unlock, true);
      });
      return true;
    },
    sound: function(player, buffer) {
      var context = rouletteAudio.context;
      if (context.state !== 'running' || player.sounding.length >= player.voices) return;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.onended = function() {
        var at = player.sounding.indexOf(source);
        if (at >= 0) player.sounding.splice(at, 1);
      };
      player.sounding.push(source);
      source.start();
    },
  },

  roulette_sound_open__deps: ['$rouletteAudio'],
  roulette_sound_open: function(player, voices) {
    if (!rouletteAudio.open()) return 0;
    rouletteAudio.players[player] = {voices: voices, clips: new Map(), sounding: []};
    return 1;
  },

  // A clip asked for while it is being decoded sounds once it is ready.
  roulette_sound_load__deps: ['$rouletteAudio'],
  roulette_sound_load: function(player, name, path, data, length) {
    var owner = rouletteAudio.players[player];
    if (!owner) return;
    var clipName = UTF8ToString(name);
    var clip = {buffer: null, wanted: false};
    owner.clips.set(clipName, clip);
    var where = UTF8ToString(path);
    rouletteAudio.context.decodeAudioData(HEAPU8.slice(data, data + length).buffer)
      .then(function(buffer) {
        clip.buffer = buffer;
        if (clip.wanted && rouletteAudio.players[player] === owner) {
          clip.wanted = false;
          rouletteAudio.sound(owner, buffer);
        }
      }, function(error) {
        err('roulette: cannot load sound "' + clipName + '" from "' + where + '": ' +
            (error && error.message ? error.message : error));
      });
  },

  roulette_sound_play__deps: ['$rouletteAudio'],
  roulette_sound_play: function(player, name) {
    var owner = rouletteAudio.players[player];
    var clip = owner && owner.clips.get(UTF8ToString(name));
    if (!clip) return;
    if (clip.buffer) {
      rouletteAudio.sound(owner, clip.buffer);
    } else {
      clip.wanted = true;
    }
  },

  roulette_sound_stop_all__deps: ['$rouletteAudio'],
  roulette_sound_stop_all: function(player) {
    var owner = rouletteAudio.players[player];
    if (!owner) return;
    owner.clips.forEach(function(clip) {
      clip.wanted = false;
    });
    var sounding = owner.sounding;
    owner.sounding = [];
    sounding.forEach(function(source) {
      source.stop();
    });
  },

  roulette_sound_sounding__deps: ['$rouletteAudio'],
  roulette_sound_sounding: function(player) {
    var owner = rouletteAudio.players[player];
    return owner ? owner.sounding.length : 0;
  },

  roulette_sound_close__deps: ['$rouletteAudio', 'roulette_sound_stop_all'],
  roulette_sound_close: function(player) {
    _roulette_sound_stop_all(player);
    delete rouletteAudio.players[player];
  },
});
