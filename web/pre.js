// Runs inside the program's module, before it starts: the store's folder /data lives in the
// browser's IndexedDB. It is read in before the program starts, and each change the store makes
// (a write, a damaged store kept aside) is copied back in one IndexedDB transaction, so what the
// browser keeps is always a whole write; a copy asked for while one runs follows it.
// When the browser refuses storage (private mode, storage switched off) the game plays from
// memory and the page says that progress will not be kept.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('brindlewick-store');
  var done = false;
  function ready(err) {
    if (done) return;
    done = true;
    Module['brindlewickStorage'] = !err;
    if (err && Module['onStorageRefused']) Module['onStorageRefused'](String(err && err.message || err));
    removeRunDependency('brindlewick-store');
  }
  // a browser that neither opens the database nor says no counts as a refusal
  setTimeout(function () { ready(new Error('the browser did not open its storage in time')); }, 5000);
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB in this browser');
    FS.syncfs(true, ready);
  } catch (e) {
    ready(e);
  }
});

var brindlewickSyncing = false;
var brindlewickAgain = false;
Module['brindlewickPersist'] = function () {
  if (!Module['brindlewickStorage']) return;
  if (brindlewickSyncing) {
    brindlewickAgain = true;
    return;
  }
  brindlewickSyncing = true;
  FS.syncfs(false, function (err) {
    brindlewickSyncing = false;
    if (err) {
      console.error('settings: the browser did not keep the store: ' + err);
      if (Module['onStorageLost']) Module['onStorageLost'](String(err));
    }
    if (brindlewickAgain) {
      brindlewickAgain = false;
      Module['brindlewickPersist']();
    } else if (!err && Module['onStored']) {
      Module['onStored']();
    }
  });
};
