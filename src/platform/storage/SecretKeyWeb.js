// The secret store's key in the browser, fetched before main() (linked with --pre-js).
//
// The 32-byte libsodium key is kept in IndexedDB only as AES-GCM ciphertext under a wrapping
// CryptoKey made non-extractable and stored by structured clone in the same database. A copy of
// the profile's files gives neither key in the clear: the wrapping key sits in the browser's own
// key storage and no script can export it. What it does not stop: any script running in this
// origin can still ask WebCrypto to unwrap, so script injection into the page gets the key, and
// the raw key lives in the program's memory while it runs.
//
// The unwrapped key is left on Module.rouletteSecretKey as {key: Uint8Array(32), replaced},
// which SecretKeyWeb.cpp takes once and zeroes. Without WebCrypto or IndexedDB (a private
// window, a page not served from a secure origin) nothing is left and no secret is kept.
(function () {
  var kDatabase = 'roulette-secret-key';
  var kShelf = 'keys';
  var kWrapping = 'wrapping';
  var kWrapped = 'wrapped';
  var kKeyBytes = 32;
  var kIvBytes = 12;

  function finished(request) {
    return new Promise(function (resolve, reject) {
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }

  function committed(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onerror = function () { reject(transaction.error); };
      transaction.onabort = function () { reject(transaction.error || new Error('aborted')); };
    });
  }

  function openDatabase() {
    var opening = indexedDB.open(kDatabase, 1);
    opening.onupgradeneeded = function () { opening.result.createObjectStore(kShelf); };
    return finished(opening);
  }

  function readKept(db) {
    var shelf = db.transaction(kShelf, 'readonly').objectStore(kShelf);
    return Promise.all([finished(shelf.get(kWrapping)), finished(shelf.get(kWrapped))]);
  }

  function unwrap(wrapping, wrapped) {
    return crypto.subtle.decrypt({name: 'AES-GCM', iv: wrapped.iv}, wrapping, wrapped.data)
        .then(function (plain) {
          var key = new Uint8Array(plain);
          if (key.length !== kKeyBytes) {
            key.fill(0);
            throw new Error('the kept key has ' + key.length + ' bytes');
          }
          return key;
        });
  }

  // Makes both keys and keeps them in one transaction. A first run in another tab may keep
  // its pair first: add() then fails and that pair is read instead, as O_EXCL does for a file.
  function makeAndKeep(db, replacing) {
    var key = crypto.getRandomValues(new Uint8Array(kKeyBytes));
    var iv = crypto.getRandomValues(new Uint8Array(kIvBytes));
    var wrapping;
    return crypto.subtle.generateKey({name: 'AES-GCM', length: 256}, false, ['encrypt', 'decrypt'])
        .then(function (made) {
          wrapping = made;
          return crypto.subtle.encrypt({name: 'AES-GCM', iv: iv}, wrapping, key);
        })
        .then(function (data) {
          var transaction = db.transaction(kShelf, 'readwrite');
          var shelf = transaction.objectStore(kShelf);
          var keep = replacing ? shelf.put.bind(shelf) : shelf.add.bind(shelf);
          keep(wrapping, kWrapping);
          keep({iv: iv, data: data}, kWrapped);
          return committed(transaction);
        })
        .then(function () { return {key: key, replaced: replacing}; }, function (error) {
          key.fill(0);
          if (!replacing && error && error.name === 'ConstraintError') {
            return readKept(db).then(function (kept) {
              return unwrap(kept[0], kept[1]).then(function (k) { return {key: k, replaced: false}; });
            });
          }
          throw error;
        });
  }

  function loadOrMake() {
    if (typeof indexedDB === 'undefined' || typeof crypto === 'undefined' || !crypto.subtle) {
      return Promise.reject(new Error('this page has no IndexedDB or WebCrypto'));
    }
    return openDatabase().then(function (db) {
      return readKept(db).then(function (kept) {
        if (kept[0] === undefined && kept[1] === undefined) {
          return makeAndKeep(db, false);
        }
        return unwrap(kept[0], kept[1]).then(function (key) { return {key: key, replaced: false}; },
            function (error) {
              console.warn('roulette: the kept secret key cannot be unwrapped (' + error +
                           '); stored secrets are lost and a new key is made');
              return makeAndKeep(db, true);
            });
      }).finally(function () { db.close(); });
    });
  }

  if (!Module['preRun']) {
    Module['preRun'] = [];
  } else if (typeof Module['preRun'] === 'function') {
    Module['preRun'] = [Module['preRun']];
  }
  Module['preRun'].push(function () {
    addRunDependency('roulette-secret-key');
    loadOrMake().then(function (handed) { Module['rouletteSecretKey'] = handed; }, function (error) {
      console.warn('roulette: no secret key in this browser (' + error + '); secrets are not kept');
    }).finally(function () { removeRunDependency('roulette-secret-key'); });
  });
})();
