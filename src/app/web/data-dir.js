// The data dir lives in IndexedDB: loaded before main() starts, written back by each flush.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("roulette-data");
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn("roulette: the stored data could not be read:", error);
    }
    removeRunDependency("roulette-data");
  });
});
