// The game's page in a phone's browser: headless Chromium emulating a 412x915 phone at device
// pixel ratio 2.625 with touch, driven through the DevTools protocol, every action a finger's
// touch event. One player's first minutes, in order: the page loads, the tutorial's first
// tap buys a tank, a drag merges two, a fight is won and claimed, a drone is bought, the page
// is reloaded and then hidden mid-fight; the game's state is read through the page's test
// hook (window.slotfront) and the saves from the browser's own storage.
//
//   node tests/web/page.test.js --site DIR --slotfront BIN [--shots DIR]
//
// --site: the static site (./web --out DIR); --slotfront: the desktop's binary, which lays
// out the window the touches aim at and reads the saves back; --shots: where to write the
// pictures the README shows (docs/web-*.png).
'use strict';

const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {test, before, after} = require('node:test');
const {serve, launch, phonePage, sleep} = require('./lib/browser');
const game = require('./lib/game');
const layouts = require('./lib/layout');
const png = require('./lib/png');
const childProcess = require('child_process');

function argument(name, {required = true} = {}) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    if (required) {
      console.error(`usage: node page.test.js --site DIR --slotfront BIN [--shots DIR] (${name} missing)`);
      process.exit(2);
    }
    return null;
  }
  return path.resolve(process.argv[at + 1]);
}

const site = argument('--site');
const slotfront = argument('--slotfront');
const shots = argument('--shots', {required: false});
const WIDTH = 412;
const HEIGHT = 915;

let server;
let browser;
let page;
let layout;
// What one step leaves for the next (the game's state just before it).
const seen = {};

before(async () => {
  if (!fs.existsSync(path.join(site, 'index.html'))) throw new Error(`${site}: no index.html (build it with ./web --out)`);
  // The desktop window plays while the browser starts.
  const windowLayout = layouts.fromDesktopWindow(slotfront, WIDTH, HEIGHT);
  server = await serve(site);
  browser = await launch();
  page = await phonePage(browser, {width: WIDTH, height: HEIGHT, scale: 2.625});
  await page.beforeEveryDocument(game.AUDIO_PROBE);
  layout = await windowLayout;
});

after(async () => {
  if (page) await page.close().catch(() => {});
  if (browser) await browser.close();
  if (server) await server.close();
});

async function tapButton(name) {
  assert.ok(layout.buttons[name], `the desktop window never showed ${name} pressable`);
  const [x, y] = await game.toPage(page, layout, layout.buttons[name]);
  await page.tap(x, y);
}

async function keepPicture(name) {
  if (!shots) return;
  fs.mkdirSync(shots, {recursive: true});
  fs.writeFileSync(path.join(shots, name), await page.screenshot());
}

// The game plays at the browser's frame rate: a result panel's buttons wait for their tweens.
const FIGHT_TIMEOUT = 120000;

test('the page loads and draws its first frame with no console error', async () => {
  const started = Date.now();
  await page.goto(`${server.url}?ads=ok`);
  await game.ready(page);
  seen.readyAt = Date.now();
  seen.firstFrameMs = seen.readyAt - started;
  assert.deepEqual(page.errors, []);
  const missing = server.requests.filter((r) => r.status !== 200).map((r) => r.path);
  assert.deepEqual(missing, [], 'files the page asked for and the site lacks');
});

test('the first screen shows the field and the buttons as the desktop draws them', async () => {
  // The tutorial's guide has dimmed all but the tank button by now, on both.
  const at = 3;
  const drawn = await page.eval(`(() => { const c = document.querySelector('canvas');
    const b = c.getBoundingClientRect(); return [b.left, b.top, b.width, b.height, c.width, c.height]; })()`);
  assert.deepEqual(drawn.slice(0, 4).map(Math.round), [0, 0, WIDTH, HEIGHT], 'the canvas fills the portrait viewport');
  const [, , , , bufferWidth, bufferHeight] = drawn;
  assert.ok(bufferWidth <= 1080 && bufferHeight <= 1920, `a drawing buffer of ${bufferWidth}x${bufferHeight}`);
  assert.ok(Math.abs(bufferWidth / bufferHeight - WIDTH / HEIGHT) < 0.01, 'the buffer has the viewport\'s shape');
  // The desktop's own picture of that moment, at the same size.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slotfront-web-ref-'));
  const reference = path.join(dir, 'first.png');
  childProcess.execFileSync(slotfront, ['screenshot', reference, '--window', `${WIDTH}x${HEIGHT}`, '--ui', 'on',
                                        '--tutorial', '--ads', 'ok', '--at', String(at)],
                            {env: {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy'},
                             stdio: ['ignore', 'ignore', 'pipe']});
  const desktop = png.decode(fs.readFileSync(reference));
  fs.rmSync(dir, {recursive: true, force: true});
  const wait = at * 1000 - (Date.now() - seen.readyAt);
  if (wait > 0) await sleep(wait);
  const shot = await page.screenshot();
  if (shots) {
    fs.mkdirSync(shots, {recursive: true});
    fs.writeFileSync(path.join(shots, 'web-tutorial.png'), shot);
  }
  const web = png.decode(shot);
  assert.equal(web.width, WIDTH);
  // The field (a slot with the player's tank, a free slot, one not yet usable) and the top
  // bar's buttons; the tank button, bright in the dim. (The bottom row stands above the
  // banner's room, which the page sizes for its own pixels: not compared.)
  const probes = {
    'slot 0 (a tank)': layout.slots[0], 'slot 4 (free)': layout.slots[4], 'slot 12 (not usable)': layout.slots[12],
    Settings: layout.buttons.Settings, NoAds: layout.buttons.NoAds,
  };
  const far = {};
  const colours = new Set();
  for (const [name, point] of Object.entries(probes)) {
    const [x, y] = await game.toPage(page, layout, point);
    const a = web.median(x, y);
    const b = desktop.median(point[0], point[1]);
    colours.add(a.join());
    if (png.distance(a, b) > 24) far[name] = {page: a, desktop: b};
  }
  assert.deepEqual(far, {}, 'probes whose colour differs from the desktop picture by more than 24 in a channel');
  // The probes see different things (a blank or single-colour canvas fails above, and here).
  assert.ok(colours.size >= 4, `the probes see ${colours.size} colours`);
  // The tank button is the bright one: its blue face is not dimmed.
  const [r, g, b] = web.median(...(await game.toPage(page, layout, layout.buttons.BuyTank)));
  assert.ok(b > 180 && b > r + 80, `the tank button's face is ${[r, g, b]}`);
});

test("the tutorial's first tap on the tank button buys one tank", async () => {
  const before = await game.state(page);
  assert.equal(before.tutorial?.step, 'BuyTank', 'a fresh page starts the tutorial');
  assert.equal(before.TotalTank, 1);
  seen.audioBeforeTap = await game.audioStates(page);
  await tapButton('BuyTank');
  const after = await game.waitState(page, (s) => s.TotalTank !== 1, 'a tank bought');
  await sleep(300); // a second count of the tap would land by now
  const settled = await game.state(page);
  assert.equal(settled.TotalTank, 2);
  assert.deepEqual(settled.slots.filter((s) => s.unitID).map((s) => [s.index, s.unitID]),
                   [[0, 'tank_01'], [1, 'tank_01']]);
  assert.ok(settled.coin < before.coin, 'the tank was paid for');
  assert.equal(settled.tutorial.index, before.tutorial.index + 1, 'the tutorial moved on');
  assert.equal(after.TotalTank, settled.TotalTank);
});

test('the audio context is suspended until a tap and runs after it', async () => {
  assert.ok(seen.audioBeforeTap.length > 0, 'the page made no audio context');
  assert.ok(seen.audioBeforeTap.every((s) => s === 'suspended'), `before a tap: ${seen.audioBeforeTap}`);
  const until = Date.now() + 5000;
  let states;
  while (!(states = await game.audioStates(page)).every((s) => s === 'running') && Date.now() < until) await sleep(50);
  assert.deepEqual([...new Set(states)], ['running']);
});

test('a touch drag merges two equal tanks', async () => {
  const from = await game.toPage(page, layout, layout.slots[0]);
  const to = await game.toPage(page, layout, layout.slots[1]);
  await page.drag(from, to);
  const merged = await game.waitState(page, (s) => s.slots[1].unitID === 'tank_02', 'tank_02 in slot 1');
  assert.equal(merged.slots[0].unitID, '');
  assert.equal(merged.MaxUnLockedTankLevel, 2);
  assert.equal(merged.player.length, 1);
  // The unlock pop-up of the new level covers the field until closed.
  await game.waitState(page, (s) => s.ui.panels.includes('UnlockPopUp'), 'the unlock pop-up');
  await sleep(1000); // it slides in
  await tapButton('UnlockClose');
  await game.waitState(page, (s) => !s.ui.panels.includes('UnlockPopUp'), 'the unlock pop-up closed');
  await keepPicture('web-merge.png');
});

test('Fight plays to a result and Claim pays', async () => {
  const before = await game.state(page);
  await tapButton('Fight');
  await game.waitState(page, (s) => s.state === 'Fight', 'the fight to start', {timeout: 5000});
  await sleep(4000);
  await keepPicture('web-fight.png');
  const result = await game.waitState(page, (s) => s.state === 'Win' || s.state === 'Lose', 'a result',
                                      {timeout: FIGHT_TIMEOUT});
  assert.equal(result.state, 'Win', 'the tutorial level is won');
  const panel = await game.waitState(page, (s) => s.ui.panels.includes('WinPanel') && s.ui.ClaimInteractable,
                                     'the win panel with its claim', {timeout: 20000});
  await sleep(1500); // the panel's buttons grow in
  await keepPicture('web-win.png');
  await tapButton('Claim');
  const paid = await game.waitState(page, (s) => s.state === 'Idle' && s.level === before.level + 1, 'the next level');
  assert.ok(paid.coin > panel.coin, `claimed ${panel.coin} -> ${paid.coin}`);
});

test('one tap counts once', async () => {
  // Two presses of BuyDrone buy two drones here (the desktop's `press` does); a touch the
  // page also took as a mouse click would be two presses.
  const before = await game.waitState(page, (s) => s.tutorial?.step === 'BuyDrone', 'the drone step');
  assert.equal(before.TotalDrone, 0);
  await tapButton('BuyDrone');
  await game.waitState(page, (s) => s.TotalDrone > 0, 'a drone bought');
  await sleep(500);
  const after = await game.state(page);
  assert.equal(after.TotalDrone, 1);
  assert.equal(after.slots.filter((s) => s.unitID.startsWith('drone')).length, 1);
  seen.beforeReload = after;
});

test('a reload brings the progress back', async () => {
  const kept = seen.beforeReload;
  assert.ok(kept, 'needs the progress of the steps before');
  // The page's copy to IndexedDB is asynchronous, and one begun as the page unloads does not
  // finish: the progress (saved at most once a second) and the tutorial's step must reach the
  // storage while the game plays, with no pause (no other tab, no hiding) before the reload.
  const until = Date.now() + 10000;
  let prefs = null;
  let record = null;
  do {
    await sleep(100);
    const bytes = await game.storedFile(page, 'prefs.json');
    prefs = bytes && JSON.parse(bytes.toString('utf8'));
    const progress = await game.storedFile(page, '400.dat');
    record = progress && game.saveShow(slotfront, '400.dat', progress);
  } while ((prefs?.ints?.TutorialIndex !== kept.tutorial.index || record?.TotalDrone !== kept.TotalDrone) &&
           Date.now() < until);
  assert.equal(prefs?.ints?.TutorialIndex, kept.tutorial.index, 'the stored tutorial step while playing');
  assert.equal(record?.TotalDrone, kept.TotalDrone, 'the stored progress while playing');
  await page.reload();
  await game.ready(page);
  const back = await game.state(page);
  for (const field of ['level', 'coin', 'TotalTank', 'TotalDrone', 'MaxUnLockedTankLevel', 'MaxUnLockedDroneLevel'])
    assert.equal(back[field], kept[field], field);
  assert.deepEqual(back.slots, kept.slots);
  assert.equal(back.tutorial?.index, kept.tutorial?.index);
  assert.deepEqual(page.errors, []);
});

test('hiding the page writes the save, and the desktop reads it', async () => {
  // In a fight hits pay coins and nothing is written until the fight ends: what the
  // storage holds then is older than the game.
  await tapButton('Fight');
  await game.waitState(page, (s) => s.state === 'Fight', 'the fight to start', {timeout: 5000});
  const storedBytes = await game.storedFile(page, '400.dat');
  assert.ok(storedBytes, "the browser's storage holds no 400.dat after a purchase and a reload");
  const stored = game.saveShow(slotfront, '400.dat', storedBytes);
  // (the record holds the economy's single-precision coins as a double)
  const storedCoin = Math.fround(stored.coin);
  await game.waitState(page, (s) => Math.fround(s.coin) !== storedCoin, 'a hit to pay', {timeout: 30000});
  const hidden = await page.hide();
  try {
    const until = Date.now() + 10000;
    let record;
    do {
      await sleep(100);
      record = game.saveShow(slotfront, '400.dat', await game.storedFile(page, '400.dat'));
    } while (Math.fround(record.coin) === storedCoin && Date.now() < until);
    const now = await game.state(page);
    assert.equal(Math.fround(record.coin), Math.fround(now.coin), 'the stored coins are the game\'s at the pause');
    assert.equal(record.level, now.level);
    assert.deepEqual(record.Slots.map((s) => s.unitID), now.slots.map((s) => s.unitID));
    // The hook's export is the stored file, and the desktop reads it.
    const exported = await game.exportSave(page, '400.dat');
    assert.ok(exported, 'exportSave returned nothing');
    assert.deepEqual(game.saveShow(slotfront, '400.dat', exported), record);
  } finally {
    await hidden.show();
  }
});

test('no console error in the whole session', async () => {
  assert.deepEqual(page.errors, []);
});
