// The game's page measured in the browser the test drives (headless Chromium, SwiftShader,
// a 412x915 phone at device pixel ratio 2.625), and the heaviest fight under node against the
// native build. Prints what it measured as a benchmark program does (the JSON bench/run reads),
// one entry a round under the same name, so that bench/run takes the median.
//
//   node bench/web/page.js --site DIR --slotfront BIN --fight-native BIN --fight-node JS [--rounds N]
//
//   BM_PageColdLoad      first_frame_s: a fresh profile, nothing cached, from the request to the
//                        page's first frame (its hook's firstFrameAt); transfer_MiB: the files it
//                        loaded, each gzipped as a static host serves them, summed
//   BM_PageHeaviestFight frame_ms_median, frame_ms_p95: the session's frames (the page's own
//                        frameTimes()) over the designer data's heaviest fight, its largest
//                        stage against a full 24-slot army; wasm_peak_MiB: the page's
//                        WebAssembly memory at the end of it (it only grows: its peak)
//   BM_NodeFightVsNative node_over_native: the same fight's speed under node over the native
//                        build's, each round both, in alternating order
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const os = require('os');
const {serve, launch, phonePage, sleep} = require('../../tests/web/lib/browser');
const game = require('../../tests/web/lib/game');

const ROOT = path.resolve(__dirname, '..', '..');

function argument(name, fallback) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    if (fallback !== undefined) return fallback;
    console.error('usage: node bench/web/page.js --site DIR --slotfront BIN --fight-native BIN --fight-node JS [--rounds N]');
    process.exit(2);
  }
  return process.argv[at + 1];
}

const site = path.resolve(argument('--site'));
const slotfront = path.resolve(argument('--slotfront'));
const fightNative = path.resolve(argument('--fight-native'));
const fightNode = path.resolve(argument('--fight-node'));
const rounds = Number(argument('--rounds', '5'));

const progress = (m) => process.stderr.write(`bench/web/page.js: ${m}\n`);

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
const MiB = 1024 * 1024;

async function openPage() {
  const browser = await launch();
  const page = await phonePage(browser);
  return {browser, page};
}

async function coldLoad(server) {
  const {browser, page} = await openPage();
  try {
    server.requests.length = 0;
    await page.goto(`${server.url}?ads=ok`);
    await game.ready(page);
    // (measured by the page at its first frame, from the start of the navigation)
    const ms = await page.waitFor('window.slotfront.firstFrameAt', {what: 'the first frame'});
    const files = server.requests.filter((r) => r.status === 200);
    const gzipped = files.reduce((sum, r) => sum + zlib.gzipSync(fs.readFileSync(r.file)).length, 0);
    return {first_frame_s: ms / 1000, transfer_MiB: gzipped / MiB, files: files.length,
            raw_MiB: files.reduce((sum, r) => sum + r.bytes, 0) / MiB};
  } finally {
    await browser.close();
  }
}

// The designer data's heaviest stage (the later on a tie), as the fight benchmark picks it.
function heaviestStage() {
  const stages = JSON.parse(fs.readFileSync(path.join(ROOT, 'data', 'stages.json'), 'utf8')).stages;
  let best = 0;
  stages.forEach((s, i) => {
    if (s.units.length >= stages[best].units.length) best = i;
  });
  return best;
}

// The progress and preferences of a player at that stage with all 24 slots filled with level-3
// tanks and drones in turn, the tutorial done: written by the desktop's own `save write`.
function heaviestFightFiles() {
  const level = heaviestStage();
  const slots = Array.from({length: 24}, (_, i) => ({IsActive: true, unitID: i % 2 ? 'drone_03' : 'tank_03'}));
  const record = {IsPremium: false, MaxUnLockedDroneLevel: 3, MaxUnLockedTankLevel: 3, Slots: slots,
                  TotalDrone: 12, TotalLevelsPlayed: level, TotalTank: 12, coin: 1000, level};
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slotfront-bench-web-'));
  try {
    const file = path.join(dir, '400.dat');
    childProcess.execFileSync(slotfront, ['save', 'write', file], {input: JSON.stringify(record)});
    const steps = JSON.parse(fs.readFileSync(path.join(ROOT, 'data', 'tutorial.json'), 'utf8')).steps.length;
    const prefs = JSON.stringify({floats: {}, ints: {TutorialIndex: steps}, strings: {}}, null, 2) + '\n';
    return {level, files: {'bin/400.dat': fs.readFileSync(file), 'prefs.json': Buffer.from(prefs)}};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function heaviestFight(server) {
  const {level, files} = heaviestFightFiles();
  const {browser, page} = await openPage();
  try {
    // A first visit makes the storage; hiding the page writes its save there.
    await page.goto(`${server.url}?ads=ok`);
    await game.ready(page);
    const hidden = await page.hide();
    await page.waitFor('true');
    let stored = null;
    for (let i = 0; i < 100 && !stored; ++i) {
      stored = await game.storedFile(page, '400.dat');
      if (!stored) await sleep(100);
    }
    await hidden.show();
    if (!stored) throw new Error('the page stored no 400.dat when hidden');
    // The game's page writes back when it is left: the files go in from a blank page.
    await page.goto(`${server.url}__blank.html`);
    await game.storeFiles(page, 'bin/400.dat', files);
    await page.goto(`${server.url}?ads=ok`);
    await game.ready(page);
    const before = await game.waitState(page, (s) => s.state === 'Idle', 'the stage set up');
    if (before.level !== level || before.player.length !== 24)
      throw new Error(`the page shows level ${before.level} with ${before.player.length} units, not the stored stage ${level} with 24`);
    const startFrames = (await page.eval('Array.from(window.slotfront.frameTimes())')).length;
    await page.key('Enter', 'Enter', 13);
    await game.waitState(page, (s) => s.state === 'Fight', 'the fight (Enter)', {timeout: 5000});
    const started = Date.now();
    const after = await game.waitState(page, (s) => s.state !== 'Fight', 'the end of the fight', {timeout: 600000});
    const seconds = (Date.now() - started) / 1000;
    const times = (await page.eval('Array.from(window.slotfront.frameTimes())')).slice(startFrames);
    const sorted = [...times].sort((a, b) => a - b);
    const memory = await page.eval('window.slotfront.memoryBytes()');
    if (page.errors.length) throw new Error(`console errors: ${page.errors.join('; ')}`);
    return {frame_ms_median: percentile(sorted, 0.5), frame_ms_p95: percentile(sorted, 0.95),
            frame_ms_max: sorted[sorted.length - 1], frames: times.length, fight_s: seconds,
            units: 24 + before.enemy.length, wasm_peak_MiB: memory / MiB, result: after.state};
  } finally {
    await browser.close();
  }
}

function fightRate(command, args) {
  const out = childProcess.execFileSync(command, args, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe']});
  const rates = JSON.parse(out.trim().split('\n').pop()).game_s_per_wall_s;
  return [...rates].sort((a, b) => a - b)[rates.length >> 1];
}

async function main() {
  const benchmarks = [];
  const add = (name, counters) => benchmarks.push({name, run_type: 'iteration', iterations: 1, ...counters});
  const server = await serve(site, {extra: {'/__blank.html': '<!doctype html><title>blank</title><link rel="icon" href="data:,">'}});
  // A failure is reported as the benchmark's error, as a benchmark program reports one.
  const measure = async (name, run) => {
    try {
      add(name, await run());
    } catch (e) {
      add(name, {error_occurred: true, error_message: String(e.message || e)});
    }
  };
  try {
    for (let i = 0; i < rounds; ++i) {
      progress(`cold load ${i + 1} of ${rounds}`);
      await measure('BM_PageColdLoad', () => coldLoad(server));
    }
    progress('the heaviest fight in the page (it plays in real time)');
    await measure('BM_PageHeaviestFight', () => heaviestFight(server));
  } finally {
    await server.close();
  }
  const node = process.execPath;
  for (let i = 0; i < rounds; ++i) {
    progress(`node against native, round ${i + 1} of ${rounds}`);
    await measure('BM_NodeFightVsNative', async () => {
      const both = {};
      for (const side of i % 2 ? ['node', 'native'] : ['native', 'node']) {
        both[side] = side === 'native' ? fightRate(fightNative, ['10'])
                                       : fightRate(node, ['--no-experimental-fetch', fightNode, '10']);
      }
      return {node_over_native: both.node / both.native, native_game_s_per_wall_s: both.native,
              node_game_s_per_wall_s: both.node};
    });
  }
  process.stdout.write(JSON.stringify({benchmarks}, null, 1) + '\n');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
