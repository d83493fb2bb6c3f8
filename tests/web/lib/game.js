// The game's page as the test and the benchmark see it: its test hook (window.slotfront), its
// canvas, the saves it keeps in the browser's storage, and the desktop's reading of them.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {sleep} = require('./browser');

// Run before the page's own scripts: keeps every AudioContext the page makes, so the test can
// ask whether sound would play without knowing which library made it.
const AUDIO_PROBE = `(() => {
  const made = [];
  window.__slotfrontAudioContexts = made;
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...args) { super(...args); made.push(this); }
    };
  }
})();`;

// The hook's first frame, or what the page said instead.
async function ready(page, {timeout = 180000} = {}) {
  await page.waitFor('!!(window.slotfront && window.slotfront.ready)', {timeout, what: 'window.slotfront'});
  await page.eval('window.slotfront.ready.then(() => true)', {timeout});
}

// The game's state (the JSON `play --script`'s state prints).
async function state(page) {
  const s = await page.eval('window.slotfront.state()');
  return typeof s === 'string' ? JSON.parse(s) : s;
}

// Polls the state until `predicate` holds; returns that state. On a timeout the error shows
// the last state seen.
async function waitState(page, predicate, what, {timeout = 15000} = {}) {
  const until = Date.now() + timeout;
  let last;
  for (;;) {
    last = await state(page);
    if (predicate(last)) return last;
    if (Date.now() > until)
      throw new Error(`timed out after ${timeout} ms waiting for ${what}; last state: ${JSON.stringify(summary(last))}`);
    await sleep(50);
  }
}

// What a failure message needs of a state.
function summary(s) {
  return {
    level: s.level, coin: s.coin, state: s.state, TotalTank: s.TotalTank, TotalDrone: s.TotalDrone,
    slots: s.slots?.filter((x) => x.unitID).map((x) => `${x.index}:${x.unitID}`), ui: s.ui, tutorial: s.tutorial,
  };
}

// A point of the desktop window's layout (window pixels) as CSS pixels of the page, through
// where the canvas stands in the viewport.
async function toPage(page, layout, [x, y]) {
  const r = await page.eval(`(() => {
    const c = document.querySelector('canvas');
    const b = c.getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  })()`);
  return [r.left + (x / layout.width) * r.width, r.top + (y / layout.height) * r.height];
}

// The states of the page's audio contexts (made since this document loaded).
async function audioStates(page) {
  return page.eval('(window.__slotfrontAudioContexts || []).map((c) => c.state)');
}

// A file as the browser's storage holds it (emscripten's IDBFS keeps each file under its
// path in an object store): the bytes of the one entry whose path ends in /name, read
// from IndexedDB itself, not from the page's file system. Null when there is none.
async function storedFile(page, name) {
  const bytes = await page.eval(`(async () => {
    const wanted = ${JSON.stringify('/' + name)};
    const open = (n) => new Promise((ok, fail) => {
      const r = indexedDB.open(n);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    const found = [];
    for (const info of await indexedDB.databases()) {
      const db = await open(info.name);
      for (const store of db.objectStoreNames) {
        await new Promise((ok, fail) => {
          const r = db.transaction(store, 'readonly').objectStore(store).openCursor();
          r.onsuccess = () => {
            const cursor = r.result;
            if (!cursor) return ok();
            const key = String(cursor.key);
            const v = cursor.value;
            if (key.endsWith(wanted) && v && v.contents) found.push({key, contents: Array.from(v.contents)});
            cursor.continue();
          };
          r.onerror = () => fail(r.error);
        });
      }
      db.close();
    }
    if (found.length > 1) throw new Error('more than one stored ' + wanted + ': ' + found.map((f) => f.key).join(', '));
    return found.length ? found[0].contents : null;
  })()`);
  return bytes ? Buffer.from(bytes) : null;
}

// Puts files into the browser's storage beside an existing one, as the page's file system
// would have stored them: `files` maps a path relative to the folder that holds
// `anchor` (e.g. 'bin/400.dat', with the anchor at <root>/bin/400.dat) to bytes. Run it from
// another page of the same origin: the game's own page writes its saves back when it is left.
async function storeFiles(page, anchor, files) {
  const entries = Object.entries(files).map(([rel, bytes]) => [rel, Array.from(bytes)]);
  await page.eval(`(async () => {
    const anchor = ${JSON.stringify('/' + anchor)};
    const files = ${JSON.stringify(entries)};
    const open = (n) => new Promise((ok, fail) => {
      const r = indexedDB.open(n);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    const done = (r) => new Promise((ok, fail) => { r.onsuccess = () => ok(r.result); r.onerror = () => fail(r.error); });
    for (const info of await indexedDB.databases()) {
      const db = await open(info.name);
      for (const name of db.objectStoreNames) {
        const keys = await done(db.transaction(name, 'readonly').objectStore(name).getAllKeys());
        const key = keys.map(String).find((k) => k.endsWith(anchor));
        if (!key) continue;
        const store = db.transaction(name, 'readwrite').objectStore(name);
        const template = await done(store.get(key));
        const root = key.slice(0, key.length - anchor.length + 1);
        for (const [rel, bytes] of files)
          await done(store.put({...template, timestamp: new Date(), contents: new Uint8Array(bytes)}, root + rel));
        db.close();
        return;
      }
      db.close();
    }
    throw new Error('no stored ' + anchor + ' to put files beside');
  })()`);
}

// A saved file's bytes as the page's hook exports them.
async function exportSave(page, name) {
  const bytes = await page.eval(`(async () => {
    const b = await window.slotfront.exportSave(${JSON.stringify(name)});
    return b ? Array.from(b) : null;
  })()`);
  return bytes ? Buffer.from(bytes) : null;
}

// `slotfront save show` of these bytes (stored under `name`): the record as JSON.
function saveShow(binary, name, bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slotfront-web-save-'));
  try {
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    const out = childProcess.execFileSync(binary, ['save', 'show', file], {encoding: 'utf8', timeout: 30000});
    return JSON.parse(out);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

module.exports = {AUDIO_PROBE, ready, state, waitState, summary, toPage, audioStates, storedFile, storeFiles, exportSave,
                  saveShow};
