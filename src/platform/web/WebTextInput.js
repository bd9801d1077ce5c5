// The page's input element behind WebTextInput: focused while a field of the stage takes text on
// a touch screen, so that the phone's keyboard comes up. What is typed never stays in it: each
// insertion, Backspace and Enter is handed to the stage as it comes.
mergeInto(LibraryManager.library, {
    $rouletteText: {
        element: null,
        // The codes WebTextInput.cpp reads.
        backspace: 1,
        enter: 2,
        make: function() {
            var input = document.createElement('input');
            input.type = 'text';
            input.id = 'roulette-text';
            input.setAttribute('autocomplete', 'off');
            input.setAttribute('autocorrect', 'off');
            input.setAttribute('autocapitalize', 'off');
            input.setAttribute('spellcheck', 'false');
            input.setAttribute('aria-hidden', 'true');
            // In the page but out of sight; 16px so that no phone zooms in on it.
            input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                'border:0;padding:0;font-size:16px;';
            input.addEventListener('beforeinput', function(event) {
                var kind = event.inputType;
                if (kind == 'insertText' || kind == 'insertReplacementText') {
                    event.preventDefault();
                    if (event.data)
                        rouletteText.type(event.data);
                } else if (kind == 'deleteContentBackward') {
                    event.preventDefault();
                    _roulette_text_key(rouletteText.backspace);
                } else if (kind == 'insertLineBreak' || kind == 'insertParagraph') {
                    event.preventDefault();
                    _roulette_text_key(rouletteText.enter);
                }
            });
            // A keyboard that composes (its suggestions) lands here instead.
            input.addEventListener('input', function() {
                if (input.value) {
                    rouletteText.type(input.value);
                    input.value = '';
                }
            });
            input.addEventListener('keydown', function(event) {
                if (event.key == 'Enter') {
                    event.preventDefault();
                    _roulette_text_key(rouletteText.enter);
                } else if (event.key == 'Backspace' && !input.value) {
                    event.preventDefault();
                    _roulette_text_key(rouletteText.backspace);
                }
                // The stage has the key: SDL's own handlers must not type it a second time.
                event.stopPropagation();
            });
            input.addEventListener('keypress', function(event) { event.stopPropagation(); });
            input.addEventListener('keyup', function(event) { event.stopPropagation(); });
            document.body.appendChild(input);
            return input;
        },
        type: function(text) {
            var size = lengthBytesUTF8(text) + 1;
            var copy = _malloc(size);
            stringToUTF8(text, copy, size);
            _roulette_text_typed(copy);
            _free(copy);
        },
    },

    // The keyboard is up while the visible part of the page is well short of its full height
  // (the tallest seen at this width: a turn or a resize starts afresh).
  $rouletteKeyboard__postset: 'rouletteKeyboard.install();',
  $rouletteKeyboard: {
    width: 0,
    fullHeight: 0,
    shown: false,
    install: function() {
      if (typeof window != 'object' || !window.visualViewport) return;
      window.visualViewport.addEventListener('resize', function() {
        var view = window.visualViewport;
        if (view.width != rouletteKeyboard.width) {
          rouletteKeyboard.width = view.width;
          rouletteKeyboard.fullHeight = 0;
        }
        rouletteKeyboard.fullHeight = Math.max(rouletteKeyboard.fullHeight, view.height,
                                               window.innerHeight);
        var shown = view.height < rouletteKeyboard.fullHeight * 0.8;
        if (shown != rouletteKeyboard.shown) {
          rouletteKeyboard.shown = shown;
          _roulette_text_keyboard(shown ? 1 : 0);
        }
      });
    },
  },

  roulette_text_on_touch_screen__deps: ['$rouletteKeyboard'],
  roulette_text_on_touch_screen: function() {
        return typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches ? 1 : 0;
    },

    roulette_text_start__deps: ['$rouletteText'],
    roulette_text_start: function() {
        var input = rouletteText.element || (rouletteText.element = rouletteText.make());
        input.value = '';
        input.focus({preventScroll: true});
    },

    roulette_text_stop__deps: ['$rouletteText'],
    roulette_text_stop: function() {
        if (rouletteText.element)
            rouletteText.element.blur();
    },
});
