// The system's Chromium, headless, driven through the DevTools protocol, and the static server
// it loads the site from: what the browser test and the page benchmark share.
'use strict';

const CDP = require('chrome-remote-interface');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A static host as simple as any: files by path, the types a browser insists on (wasm's for
// streaming compilation), no special headers, nothing cached between loads.
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.css': 'text/css',
};

// Serves `root` on 127.0.0.1 at a free port. `requests` lists every file served, in order.
// `extra` adds pages by path (a blank page of the same origin, say), not counted there.
async function serve(root, {extra = {}} = {}) {
  root = path.resolve(root);
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname in extra) {
      res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store'});
      res.end(extra[url.pathname]);
      return;
    }
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        requests.push({path: rel, status: 404, bytes: 0});
        res.writeHead(404).end();
        return;
      }
      requests.push({path: rel, status: 200, bytes: body.length, file});
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-store',
      });
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    for (const dir of (process.env.PATH || '').split(':')) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (scripts/deps.sh installs it)');
}

// Starts a headless Chromium with a profile of its own (kept across reloads of one run,
// removed at close) and returns {port, close}. The page is emulated as a phone by phonePage.
async function launch({extraFlags = []} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'slotfront-chromium-'));
  const flags = [
    '--headless=new',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--hide-scrollbars',
    '--mute-audio',
    // WebGL 2 on the CPU: CI has no GPU, and the flags must be given for SwiftShader to be used.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    // A phone's rule: sound waits for the player's first gesture, so the page must resume its
    // audio context then. (Chromium's "user-gesture-required" lets contexts start running.)
    '--autoplay-policy=document-user-activation-required',
    `--user-data-dir=${profile}`,
    '--remote-debugging-port=0',
    ...extraFlags,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const proc = childProcess.spawn(chromiumPath(), [...flags, 'about:blank'], {
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,
  });
  let stderr = '';
  proc.stderr.on('data', (d) => {
    stderr = (stderr + d).slice(-4000);
  });
  const exited = new Promise((resolve) => proc.on('exit', resolve));
  let port = 0;
  for (let i = 0; i < 300 && !port; ++i) {
    if (proc.exitCode !== null) break;
    try {
      port = Number(fs.readFileSync(path.join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0]);
    } catch {
      await sleep(50);
    }
  }
  const close = async () => {
    if (proc.exitCode === null) {
      try {
        process.kill(-proc.pid, 'SIGTERM');
      } catch {
        // already gone
      }
      await Promise.race([exited, sleep(3000)]);
      if (proc.exitCode === null) {
        try {
          process.kill(-proc.pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
    }
    fs.rmSync(profile, {recursive: true, force: true});
  };
  if (!port) {
    await close();
    throw new Error(`chromium did not start its DevTools endpoint: ${stderr.trim().slice(-600)}`);
  }
  return {port, close};
}

// Connects to the browser's first tab and emulates a phone there: 412x915 CSS pixels, device
// pixel ratio 2.625, touch. Collects what the console and the page report as errors.
async function phonePage(browser, {width = 412, height = 915, scale = 2.625} = {}) {
  const targets = await CDP.List({port: browser.port});
  const tab = targets.find((t) => t.type === 'page');
  const client = await CDP({port: browser.port, target: tab});
  const {Page, Runtime, Log, Emulation, Network} = client;
  const errors = [];
  Runtime.consoleAPICalled(({type, args}) => {
    if (type === 'error' || type === 'assert')
      errors.push(`console.${type}: ${args.map((a) => a.value ?? a.description ?? '').join(' ')}`);
  });
  Runtime.exceptionThrown(({exceptionDetails: d}) => {
    errors.push(`exception: ${d.exception?.description ?? d.text}`);
  });
  Log.entryAdded(({entry}) => {
    if (entry.level === 'error') errors.push(`${entry.source}: ${entry.text}${entry.url ? ' ' + entry.url : ''}`);
  });
  await Promise.all([Page.enable(), Runtime.enable(), Log.enable(), Network.enable()]);
  await Network.setCacheDisabled({cacheDisabled: true});
  await Emulation.setDeviceMetricsOverride({width, height, deviceScaleFactor: scale, mobile: true});
  await Emulation.setTouchEmulationEnabled({enabled: true, maxTouchPoints: 5});
  await Emulation.setEmitTouchEventsForMouse({enabled: true, configuration: 'mobile'});
  return new Page_(client, errors, {width, height, scale});
}

class Page_ {
  constructor(client, errors, viewport) {
    this.client = client;
    this.errors = errors;
    this.viewport = viewport;
  }

  // Runs `source` before any script of every document this tab loads.
  async beforeEveryDocument(source) {
    await this.client.Page.addScriptToEvaluateOnNewDocument({source});
  }

  async goto(url) {
    const loaded = this.client.Page.loadEventFired();
    const {errorText} = await this.client.Page.navigate({url});
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  async reload() {
    const loaded = this.client.Page.loadEventFired();
    await this.client.Page.reload({ignoreCache: true});
    await loaded;
  }

  // The value of an expression in the page (promises awaited); a page exception is thrown here.
  async eval(expression, {timeout = 30000} = {}) {
    const {result, exceptionDetails} = await this.client.Runtime.evaluate({
      expression,
      awaitPromise: true,
      returnByValue: true,
      timeout,
    });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls `expression` until it is truthy; returns its value.
  async waitFor(expression, {timeout = 30000, what = expression} = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.eval(expression);
      if (value) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
      await sleep(50);
    }
  }

  async touch(type, points) {
    await this.client.Input.dispatchTouchEvent({
      type,
      touchPoints: points.map(([x, y], id) => ({x, y, id, radiusX: 4, radiusY: 4, force: 1})),
    });
  }

  // One finger down and up at (x, y) in CSS pixels, held for a few frames as a finger is.
  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await sleep(80);
    await this.touch('touchEnd', []);
  }

  // One finger from one point to another in small steps, as a finger drags.
  async drag([x0, y0], [x1, y1], {steps = 12, stepMs = 25} = {}) {
    await this.touch('touchStart', [[x0, y0]]);
    await sleep(60);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touch('touchMove', [[x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]]);
      await sleep(stepMs);
    }
    await sleep(60);
    await this.touch('touchEnd', []);
  }

  // The tab as the phone's screen shows it, as a PNG: one pixel a CSS pixel (412x915), or
  // with `devicePixels` at the device's ratio.
  async screenshot({devicePixels = false} = {}) {
    const {width, height, scale} = this.viewport;
    const clip = {x: 0, y: 0, width, height, scale: devicePixels ? 1 : 1 / scale};
    const {data} = await this.client.Page.captureScreenshot({format: 'png', clip});
    return Buffer.from(data, 'base64');
  }

  // Hides the tab the way switching apps does (another tab comes to the front), and shows it
  // again with `show()`. The page sees visibilitychange both times.
  async hide() {
    const {targetId} = await this.client.Target.createTarget({url: 'about:blank'});
    return {
      show: async () => {
        await this.client.Target.closeTarget({targetId});
        await this.client.Page.bringToFront();
      },
    };
  }

  // A key pressed and released (DevTools key names: 'Enter', 'Escape').
  async key(key, code = key, keyCode = 0) {
    const event = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
    await this.client.Input.dispatchKeyEvent({type: 'keyDown', ...event});
    await sleep(50);
    await this.client.Input.dispatchKeyEvent({type: 'keyUp', ...event});
  }

  async close() {
    await this.client.close();
  }
}

module.exports = {serve, launch, phonePage, sleep};
