// Test programs under node see the host's environment (TMPDIR, SDL_*), as natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
