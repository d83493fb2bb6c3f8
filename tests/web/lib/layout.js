// Where the page's buttons and slots are: where the desktop window puts them at the same size.
// The page runs the window's own layout (the canvas scaler over the drawing buffer, the same
// camera), so the window's trace at 412x915 says where a finger must land on a 412x915 page.
// tools/mouseplay --quick plays the window once (buy, merge, fight, claim) and keeps that trace.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const ROOT = path.resolve(__dirname, '..', '..', '..');

// {width, height, buttons: {Name: [x, y]}, slots: [[x, y], ...]} in window pixels, top-left
// origin. A button's place is its last one the trace shows it pressable at (pop-ups slide in;
// the button row rises above the banner's room).
function fromTrace(lines, width, height) {
  const buttons = {};
  let slots = null;
  for (const line of lines) {
    for (const [name, b] of Object.entries(line.buttons || {}))
      if (b.state === 'pressable' && b.at) buttons[name] = b.at;
    if (line.slots) slots = line.slots.map((s) => s.at);
  }
  if (!slots || slots.some((at) => !at)) throw new Error('the window trace has no slot positions');
  return {width, height, buttons, slots};
}

// Plays the desktop window (the `slotfront` binary given) at width x height in an X server of
// mouseplay's own, and returns its layout.
function fromDesktopWindow(binary, width, height) {
  return new Promise((resolve, reject) => {
    const args = [path.join(ROOT, 'tools', 'mouseplay'), '--quick', '--quiet', '--keep',
                  '--size', `${width}x${height}`, '--binary', binary];
    childProcess.execFile('python3', args, {timeout: 240000}, (err, stdout, stderr) => {
      const kept = /data directory kept: (.*)/.exec(stdout);
      const cleanUp = () => kept && fs.rmSync(kept[1], {recursive: true, force: true});
      if (err || !kept) {
        cleanUp();
        reject(new Error(`tools/mouseplay at ${width}x${height} failed: ${(stderr || stdout || String(err)).trim()}`));
        return;
      }
      try {
        const text = fs.readFileSync(path.join(kept[1], 'trace.jsonl'), 'utf8');
        resolve(fromTrace(text.trim().split('\n').map((l) => JSON.parse(l)), width, height));
      } catch (e) {
        reject(e);
      } finally {
        cleanUp();
      }
    });
  });
}

module.exports = {fromDesktopWindow, fromTrace, ROOT};
