// The browser test: serves build/web, opens the page in Chromium as a phone (390 x 844 CSS
// pixels, device pixel ratio 3, touch) with the default settings, claims the daily reward,
// chooses a language in the settings, gets a hint from the bulb through a rewarded video, plays
// the first three levels by touch from their recorded solutions, checks that the page logged no
// error, reloads and finds the progress and the language kept, then plays offline from the
// service worker's cache; fresh profiles then meet a full storage quota and a browser without
// IndexedDB. Buttons are pressed where the page shows the game's named objects. Screenshots go
// to build/web-test/.
import { chromium } from 'playwright-core';
import { spawn, spawnSync } from 'node:child_process';
import { accessSync, appendFileSync, constants, cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const webRoot = path.join(repo, 'build', 'web');
const shots = path.join(repo, 'build', 'web-test');
const LEVELS = ['Level_1', 'Level_2', 'Level_3'];
const STEP_TIMEOUT_MS = 30000;
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const BROWSER = {
  executablePath: findOnPath('chromium'), headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
};

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
  }
  throw new Error(`${name} is not on PATH (install the Debian package chromium)`);
}

function startServer(root) {
  const server = spawn('python3', [path.join(repo, 'web', 'serve.py'), '--root', root, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`the server stopped (status ${code})`)));
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
  });
}

// Console lines of the page, with a way to wait for one that matches.
class ConsoleLog {
  constructor(page) {
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (m) => {
      const text = m.text();
      this.lines.push(text);
      // The whole console, for reading after a failure.
      try { appendFileSync(path.join(shots, 'console.log'), text + '\n'); } catch (e) { /* no folder yet */ }
      // A missing picture is an error here: every level's pack must bring all of its art.
      if (m.type() === 'error' || /missing or broken sprite/.test(text)) this.errors.push(text);
      this.waiters = this.waiters.filter((w) => !(w.test(text) && (w.resolve(text), true)));
    });
    page.on('pageerror', (e) => this.errors.push('uncaught: ' + e.message));
  }
  mark() { return this.lines.length; }
  // The first line after `since` matching `pattern`.
  waitFor(pattern, since, what) {
    const hit = this.lines.slice(since).find((l) => pattern.test(l));
    if (hit) return Promise.resolve(hit);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what} (${pattern})\nlast lines:\n  ${this.lines.slice(-15).join('\n  ')}`)), STEP_TIMEOUT_MS);
      this.waiters.push({ test: (l) => pattern.test(l), resolve: (l) => { clearTimeout(timer); resolve(l); } });
    });
  }
}

async function pagePoint(page, action, point) {
  const p = await page.evaluate(([screen, x, y]) =>
    screen ? Module.pw.viewToPage(x, y) : Module.pw.worldToPage(x, y), [!!action.screen, point[0], point[1]]);
  if (!p) throw new Error('the game has no main camera');
  return { x: p[0], y: p[1] };
}

// A named object of the game ('UI/Ingame/Top/Hint') where the page shows it: {x, y, pressable}
// in CSS pixels, or null while it is not shown.
const objectOnPage = (page, path) => page.evaluate((p) => Module.pw.objectOnPage(p), path);
// The text of a shown object's label ('' while it is hidden).
const objectText = (page, path) => page.evaluate((p) => Module.pw.objectText(p), path);
const shown = async (page, path) => (await objectOnPage(page, path)) !== null;

// Polls `test` until it holds.
async function waitUntil(page, test, what, timeout = STEP_TIMEOUT_MS) {
  for (const deadline = Date.now() + timeout; !(await test());) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

// Taps what `find` places once a press there reaches it and it has held still for a moment (a
// panel sliding in has settled), as a player's finger would; a full-screen ad that comes first
// is closed with its own button once it offers it. Returns the place tapped.
async function tapWhenShown(page, what, find, timeout = STEP_TIMEOUT_MS) {
  const deadline = Date.now() + timeout;
  let still = 0, last = null;
  for (;;) {
    const at = await find();
    still = at && at.pressable && last && Math.hypot(at.x - last.x, at.y - last.y) < 0.5 ? still + 1 : 0;
    if (still >= 2) {
      await page.touchscreen.tap(at.x, at.y);
      return at;
    }
    // (Not when the ad's close button is what the caller waits for: closing it here would leave
    // the caller waiting for a button that has gone.)
    const ad = (at && at.pressable) || what === 'AdOverlay/Close' ? null : await objectOnPage(page, 'AdOverlay/Close');
    if (ad && ad.pressable) { await page.touchscreen.tap(ad.x, ad.y); still = 0; }
    last = at;
    if (Date.now() > deadline) throw new Error(`${what} never became pressable (last seen at ${JSON.stringify(at)})`);
    await page.waitForTimeout(100);
  }
}
// Taps until `done` holds: a player taps again when a button did not answer (a panel may still
// be on its way in when it first looks ready).
async function tapUntil(page, what, find, done) {
  const deadline = Date.now() + STEP_TIMEOUT_MS;
  for (;;) {
    if (await done()) return;  // an answer that came late needs no second tap
    await tapWhenShown(page, what, find, Math.max(1000, deadline - Date.now()));
    try {
      await waitUntil(page, done, `${what} to answer`, 3000);
      return;
    } catch (e) {
      if (Date.now() > deadline) throw new Error(`${what} did not answer its taps`);
    }
  }
}
// A named object tapped once (or, with `done`, until it holds).
const tapObject = (page, path, done) => (done ? tapUntil(page, path, () => objectOnPage(page, path), done)
  : tapWhenShown(page, path, () => objectOnPage(page, path)));
const tapLabel = (page, text, done) => tapUntil(page, `the label "${text}"`, () => page.evaluate((t) => Module.pw.labelOnPage(t), text), done);
const gone = (page, path) => async () => !(await shown(page, path));

// The first start's daily reward: closed as a player would who does not want it now.
const closeDailyReward = (page) => tapObject(page, 'UI/Daily/Card/Close', gone(page, 'UI/Daily/Card'));

// A text of the game's translation tables, read the way the game reads them.
function csvRows(text) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') { field += '"'; ++i; } else if (ch === '"') quoted = false; else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ',') { row.push(field); field = ''; } else if (ch === '\n' || ch === '\r') {
      if (ch === '\r' && text[i + 1] === '\n') ++i;
      row.push(field); rows.push(row); row = []; field = '';
    } else field += ch;
  }
  if (field || row.length) { row.push(field); rows.push(row); }
  return rows;
}
function translation(key, language) {
  const folder = path.join(repo, 'content', 'Localization');
  for (const name of readdirSync(folder).filter((n) => n.endsWith('.csv'))) {
    const rows = csvRows(readFileSync(path.join(folder, name), 'utf8'));
    const row = rows.find((r) => r[0] === key);
    if (row) return row[rows[0].indexOf(language)];
  }
  throw new Error(`no translation table has ${key}`);
}

// The preferences file as the browser's storage (IndexedDB) holds it, parsed, or null.
function storedPrefs(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    open.onsuccess = () => {
      const db = open.result;
      try {
        const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/data/prefs.json');
        get.onsuccess = () => {
          db.close();
          try { resolve(get.result?.contents ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null); } catch (e) { resolve(null); }
        };
        get.onerror = () => { db.close(); resolve(null); };
      } catch (e) { db.close(); resolve(null); }
    };
  }));
}
const cyrillicFontIn = (page) => page.evaluate(() => [...document.fonts].some((f) => f.family === 'PwCyrillic' && f.status === 'loaded'));
// The page's splash gives way to the game's: just before it goes, note where its title and bar
// stand, and just after, where the game drew them in the canvas (the same colours, the same place).
function recordHandover() {
  const near = (d, i, c) => Math.abs(d[i] - c[0]) <= 6 && Math.abs(d[i + 1] - c[1]) <= 6 && Math.abs(d[i + 2] - c[2]) <= 6;
  const remove = Element.prototype.remove;
  Element.prototype.remove = function () {
    if (this.id !== 'splash') return remove.call(this);
    // The title's ink from the text's box and the font's metrics.
    const titleNode = document.getElementById('splash-title'), range = document.createRange();
    range.selectNodeContents(titleNode);
    const box = range.getBoundingClientRect();
    const m = document.createElement('canvas').getContext('2d');
    m.font = getComputedStyle(titleNode).font;
    const ink = m.measureText(titleNode.textContent.trim());
    const inkTitle = { left: box.left - ink.actualBoundingBoxLeft, right: box.left + ink.actualBoundingBoxRight,
      top: box.top + ink.fontBoundingBoxAscent - ink.actualBoundingBoxAscent, bottom: box.top + ink.fontBoundingBoxAscent + ink.actualBoundingBoxDescent };
    const tagline = document.getElementById('splash-tagline');
    const page = { title: inkTitle, fill: document.getElementById('splash-fill').getBoundingClientRect().toJSON(),
      bar: document.getElementById('splash-bar').getBoundingClientRect().toJSON(),
      tagline: { text: tagline.textContent, font: getComputedStyle(tagline).fontFamily, lang: document.documentElement.lang,
        cyrillicFont: [...document.fonts].some((f) => f.family === 'PwCyrillic' && f.status === 'loaded') } };
    remove.call(this);
    const c = document.getElementById('game'), r = c.getBoundingClientRect(), k = c.width / r.width;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const at = (x, y) => 4 * (Math.round((y - r.top) * k) * c.width + Math.round((x - r.left) * k));
    // The title's orange inside the page title's box (grown a little), and the bar's fill along its middle.
    let left = Infinity, right = -Infinity, top = Infinity, bottom = -Infinity;
    for (let y = page.title.top - 20; y < page.title.bottom + 20; y += 1 / k)
      for (let x = page.title.left - 20; x < page.title.right + 20; x += 1 / k)
        if (near(d, at(x, y), [255, 122, 69])) { left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y); }
    let fillEnd = -Infinity;
    const mid = page.bar.top + page.bar.height / 2;
    for (let x = page.bar.left; x < page.bar.right; x += 1 / k) if (near(d, at(x, mid), [255, 138, 76])) fillEnd = x;
    window.pwHandover = { page, game: { title: { left, right, top, bottom }, fillEnd, corner: Array.from(d.slice(0, 3)) } };
  };
}

// A first visit on a slow network (1.6 Mbit/s, 150 ms): the game's splash is on screen from the
// first paint, before any code has come, its bar moves with the downloads, and the game's own
// splash takes over in the same look.
async function slowFirstVisit(url, work) {
  const profile = path.join(work, 'slow-profile');
  mkdirSync(profile);
  const context = await chromium.launchPersistentContext(profile, { ...BROWSER, ...PHONE });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const log = new ConsoleLog(page);
    await page.addInitScript(recordHandover);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 });
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0, null, { timeout: STEP_TIMEOUT_MS });
    const first = await page.evaluate(() => {
      const paint = performance.getEntriesByName('first-contentful-paint')[0].startTime;
      const code = performance.getEntriesByType('resource').find((e) => /puzzlewink\.js$/.test(e.name));
      const splash = document.getElementById('splash');
      const box = splash && splash.getBoundingClientRect();
      return { paint, codeIn: code ? code.responseEnd : null, splash: !!splash, background: splash && getComputedStyle(splash).backgroundColor,
        width: box && box.width, height: box && box.height, picture: !!document.querySelector('#splash-picture svg g'),
        bar: Number(splash && splash.getAttribute('aria-valuenow')) };
    });
    await page.screenshot({ path: path.join(shots, 'slow-first-paint.png') });
    if (!first.splash || first.background !== 'rgb(255, 233, 194)' || !first.picture)
      throw new Error(`the first paint does not show the splash: ${JSON.stringify(first)}`);
    if (first.codeIn !== null && first.codeIn <= first.paint)
      throw new Error(`the splash was painted only after the code had come (${JSON.stringify(first)})`);
    if (Math.abs(first.width - 390) > 1 || Math.abs(first.height - 844) > 1)
      throw new Error(`the splash does not fill the phone's screen as the game does: ${first.width} x ${first.height}`);
    // The bar moves with the downloads.
    await page.waitForTimeout(2500);
    const later = await page.evaluate(() => Number(document.getElementById('splash').getAttribute('aria-valuenow')));
    if (!(later > first.bar && later > 0)) throw new Error(`the splash's bar does not move while the files download (${first.bar} then ${later})`);
    await log.waitFor(/^\[UI\] the splash is hidden$/, 0, 'the slow first visit to reach the first level');
    const h = await handover(page);
    if (log.errors.length) throw new Error('the slow first visit logged errors:\n  ' + log.errors.join('\n  '));
    return h;
  } finally {
    await context.close();
  }
}

async function handover(page) {
  await page.waitForFunction(() => window.pwHandover, null, { timeout: STEP_TIMEOUT_MS }).catch(() => {
    throw new Error('the page\'s splash was never handed over to the game\'s');
  });
  return page.evaluate(() => window.pwHandover);
}

// The hand-over on an ordinary network: the game's splash continues the page's in the same place.
function checkHandover(h) {
  const t = h.game.title, p = h.page.title;
  const off = Math.max(Math.abs((t.left + t.right) / 2 - (p.left + p.right) / 2), Math.abs((t.top + t.bottom) / 2 - (p.top + p.bottom) / 2));
  if (!(t.right > t.left) || off > 2 || Math.abs((t.right - t.left) - (p.right - p.left)) > 3 || Math.abs((t.bottom - t.top) - (p.bottom - p.top)) > 3)
    throw new Error(`the game's splash title does not continue the page's: ${JSON.stringify(h)}`);
  if (!(Math.abs(h.game.fillEnd - h.page.fill.right) <= 8))
    throw new Error(`the game's splash bar does not go on from the page's: page ${h.page.fill.right}, game ${h.game.fillEnd}`);
  if (h.game.corner.join() !== '255,233,194') throw new Error(`the game's splash has another background: ${h.game.corner}`);
}

// A phone too slow for its screen's pixel ratio: the canvas steps down to fewer pixels while
// frames are slow and back up once they have room, and every picture stays (the sprites follow
// the new scale).
async function slowPhone(url, work) {
  const profile = path.join(work, 'slow-phone-profile');
  mkdirSync(profile);
  const context = await chromium.launchPersistentContext(profile, { ...BROWSER, ...PHONE, serviceWorkers: 'block' });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const log = new ConsoleLog(page);
    const cdp = await context.newCDPSession(page);
    await page.goto(url);
    await log.waitFor(/^\[UI\] the splash is hidden$/, 0, 'the first level on the slow phone');
    const ratio = () => page.evaluate(() => { const c = document.getElementById('game'); return c.width / c.getBoundingClientRect().width; });
    const waitForRatio = async (test, what) => {
      for (let waited = 0; !test(await ratio()); waited += 250) {
        if (waited > 40000) throw new Error(`the canvas resolution did not ${what} (now ${await ratio()} pixels per CSS pixel)`);
        await page.waitForTimeout(250);
      }
    };
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
    await waitForRatio((r) => r < 1.1, 'step down to 1 while frames were slow');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    // (how far up depends on the machine: one step shows it comes back)
    await waitForRatio((r) => r > 1.4, 'step up again once frames had room');
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(shots, 'slow-phone.png') });
    if (log.errors.length) throw new Error('the slow phone logged errors:\n  ' + log.errors.join('\n  '));
  } finally {
    await context.close();
  }
}

// A landscape phone gets the hint to turn it (the portrait game would be a narrow column). This
// one is set to French: a first visit speaks the browser's language, the page's splash from its
// first paint and the game from its start on.
async function landscapePhone(url, work) {
  const profile = path.join(work, 'landscape-profile');
  mkdirSync(profile);
  const context = await chromium.launchPersistentContext(profile, { ...BROWSER, ...PHONE, viewport: { width: 844, height: 390 }, locale: 'fr-FR' });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const log = new ConsoleLog(page);
    await page.addInitScript(recordHandover);
    await page.goto(url);
    const first = await page.evaluate(() => document.getElementById('splash-tagline').textContent);
    if (first !== translation('Loading', 'French')) throw new Error(`a French browser's first paint says "${first}"`);
    await log.waitFor(/^\[Localization\] language: French \(chosen\)$/, 0, 'the game to start in the browser\'s language');
    await log.waitFor(/^INIT Level_1$/, 0, 'the first level on a landscape phone');
    const hint = await page.evaluate(() => {
      const r = document.getElementById('rotate'), box = r.getBoundingClientRect();
      const text = document.getElementById('rotate-text');
      return { shown: getComputedStyle(r).display !== 'none', covers: box.width >= innerWidth - 1 && box.height >= innerHeight - 1,
        text: text.textContent.trim(), size: parseFloat(getComputedStyle(text).fontSize) };
    });
    await page.screenshot({ path: path.join(shots, 'landscape.png') });
    if (!hint.shown || !hint.covers || hint.text !== translation('RotatePhone', 'French') || hint.size < 12)
      throw new Error(`a landscape phone gets no readable hint to turn it in French: ${JSON.stringify(hint)}`);
    // Turned upright, the game shows.
    await page.setViewportSize({ width: 390, height: 844 });
    if (await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none'))
      throw new Error('the hint to turn the phone stays on a portrait screen');
    if (log.errors.length) throw new Error('the landscape phone logged errors:\n  ' + log.errors.join('\n  '));
  } finally {
    await context.close();
  }
}


// Plays one recorded solution with touch events.
async function playSolution(page, cdp, solution) {
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ x: p.x, y: p.y })) });
  for (const a of solution.actions) {
    const pts = a.world ?? a.screen;
    if (a.do === 'wait') {
      await page.waitForTimeout(a.seconds * 1000);
    } else if (a.do === 'tap') {
      const p = await pagePoint(page, a, pts);
      await page.touchscreen.tap(p.x, p.y);
    } else if (a.do === 'hold') {
      const p = await pagePoint(page, a, pts);
      await touch('touchStart', [p]);
      await page.waitForTimeout(a.seconds * 1000);
      await touch('touchEnd', []);
    } else if (a.do === 'drag') {
      const route = [];
      for (const q of pts) route.push(await pagePoint(page, a, q));
      await touch('touchStart', [route[0]]);
      const steps = Math.max(2, Math.round(a.seconds * 60));
      for (let i = 1; i <= steps; ++i) {
        const t = (i / steps) * (route.length - 1);
        const k = Math.min(Math.floor(t), route.length - 2), u = t - k;
        await touch('touchMove', [{ x: route[k].x + (route[k + 1].x - route[k].x) * u, y: route[k].y + (route[k + 1].y - route[k].y) * u }]);
        await page.waitForTimeout((a.seconds * 1000) / steps);
      }
      await touch('touchEnd', []);
    } else {
      throw new Error(`${solution.level}: the browser test cannot play "${a.do}" actions yet`);
    }
  }
}

const signShown = (page) => page.evaluate(() => {
  const s = document.getElementById('pack-wait'), r = s.getBoundingClientRect(), c = document.getElementById('game').getBoundingClientRect();
  return { on: getComputedStyle(s).display !== 'none', text: s.textContent.trim(), inside: r.left >= c.left && r.right <= c.right && r.top >= c.top && r.bottom <= c.bottom };
});

// The player asked for Level_2 before its pictures came: a sign in the frame says it is loading
// until they are in, under Level_2's own title and question, then the level plays.
async function lateLevel(page, release) {
  await waitUntil(page, async () => (await signShown(page)).on, 'the loading sign');
  const sign = await signShown(page);
  const hud = { title: await objectText(page, 'UI/Ingame/Top/Title'), question: await objectText(page, 'UI/Ingame/Question') };
  await page.screenshot({ path: path.join(shots, 'late-pack.png') });
  if (!sign.on || !sign.inside || !sign.text) throw new Error(`a level whose pictures are on their way shows no loading sign in its frame: ${JSON.stringify(sign)}`);
  const question = translation('Text_Level_2', 'English');
  if (hud.title !== 'LEVEL 2' || hud.question !== question)
    throw new Error(`while Level_2's pictures load the HUD shows ${JSON.stringify(hud)}, not LEVEL 2 and "${question}"`);
  release();
  await page.waitForFunction(() => getComputedStyle(document.getElementById('pack-wait')).display === 'none', null, { timeout: STEP_TIMEOUT_MS });
}

// Level_3's pictures failed while the network was away: when the browser reports it back, the
// page tries again at once instead of waiting out its back-off (4 s by then).
async function levelAfterOutage(page, tries) {
  const deadline = Date.now() + STEP_TIMEOUT_MS;
  while (tries.length < 3) {
    if (Date.now() > deadline) throw new Error(`Level_3's pictures were tried ${tries.length} times only`);
    await page.waitForTimeout(50);
  }
  await page.waitForTimeout(200);
  const back = Date.now();
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  while (tries.length < 4) {
    if (Date.now() > deadline) throw new Error('the pictures were not fetched again after the network came back');
    await page.waitForTimeout(20);
  }
  if (tries[3] - back > 1500) throw new Error(`the page waited ${tries[3] - back} ms after the network came back`);
  await page.waitForFunction(() => getComputedStyle(document.getElementById('pack-wait')).display === 'none', null, { timeout: STEP_TIMEOUT_MS });
}

// Level_2's pictures come late (held until the player has asked for the level), and Level_3's
// fail three times, the network returning just after the third. (No service worker here: the
// test sees the page's own requests.)
async function packsOnTheirWay(url, work) {
  const profile = path.join(work, 'packs-profile');
  mkdirSync(profile);
  const context = await chromium.launchPersistentContext(profile, { ...BROWSER, ...PHONE, serviceWorkers: 'block' });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    const log = new ConsoleLog(page);
    const cdp = await context.newCDPSession(page);
    let release = null;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/packs/Level_2.pack', async (route) => { await held; await route.continue(); });
    const tries = [];
    await page.route('**/packs/Level_3.pack', async (route) => {
      tries.push(Date.now());
      if (tries.length <= 3) await route.abort('internetdisconnected'); else await route.continue();
    });
    await page.goto(url);
    await log.waitFor(/^\[UI\] the splash is hidden$/, 0, 'the splash to hide');
    await closeDailyReward(page);
    for (const [level, next, check] of [['Level_1', 'Level_2', (p) => lateLevel(p, release)], ['Level_2', 'Level_3', (p) => levelAfterOutage(p, tries)]]) {
      const since = log.mark();
      await playSolution(page, cdp, JSON.parse(readFileSync(path.join(repo, 'content', 'levels', `${level}.solution.json`), 'utf8')));
      await log.waitFor(/^\[SaveData\] Done: GameData/, since, `${level}'s win to be saved`);
      await tapObject(page, 'UI/Victory/Card/Next', async () => log.lines.slice(since).includes(`INIT ${next}`));
      await check(page);
      await waitUntil(page, async () => !(await shown(page, 'UI/Victory/Card')), 'the victory popup to go');
    }
    // (the browser reports each of the three failed fetches itself)
    const errors = log.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e));
    if (errors.length) throw new Error('the late packs logged errors:\n  ' + errors.join('\n  '));
  } finally {
    await context.close();
  }
}

// Opens the page in a fresh profile of its own with `initScript` run before the page's code, and
// plays Level_1 by touch up to its save.
async function openFreshAndWinLevel1(work, url, name, initScript) {
  const profile = path.join(work, 'profile-' + name);
  mkdirSync(profile);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findOnPath('chromium'),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  await context.addInitScript(initScript);
  const page = context.pages()[0] ?? await context.newPage();
  const log = new ConsoleLog(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await log.waitFor(/^INIT Level_1$/, 0, `${name}: the first level`);
  await log.waitFor(/^\[UI\] the splash is hidden$/, 0, `${name}: the splash to hide`);
  await closeDailyReward(page);
  const since = log.mark();
  const solution = JSON.parse(readFileSync(path.join(repo, 'content', 'levels', 'Level_1.solution.json'), 'utf8'));
  await playSolution(page, cdp, solution);
  await log.waitFor(/^\[SaveData\] Done: GameData/, since, `${name}: Level_1's win to be saved`);
  return { context, page, log };
}

// Counts the storage notices the page shows (a notice may remove itself after a while).
function countNotices() {
  window.__pwNotices = 0;
  new MutationObserver((changes) => {
    for (const c of changes) for (const n of c.addedNodes) if (n.id === 'storage-notice') ++window.__pwNotices;
  }).observe(document, { childList: true, subtree: true });
}

// The browser's storage refusing writes: a full quota (the write's transaction aborts, as the
// browser does when the quota is reached), then no IndexedDB at all.
async function storageFaults(work, url) {
  // While localStorage says the quota is full, every write transaction aborts with the
  // browser's quota error and stores nothing.
  const quotaFull = () => {
    const open = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
      const t = open.call(this, stores, mode, ...rest);
      if (mode !== 'readwrite' || localStorage.getItem('pwQuotaFull') === '0') return t;
      const quota = new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      Object.defineProperty(t, 'error', { get: () => quota });
      const store = t.objectStore.bind(t);
      t.objectStore = (n) => { const s = store(n); s.put = () => ({}); s.delete = () => ({}); return s; };
      queueMicrotask(() => t.abort());
      return t;
    };
  };
  let { context, page, log } = await openFreshAndWinLevel1(work, url, 'quota', `(${countNotices})(); (${quotaFull})();`);
  try {
    let since = 0;
    await log.waitFor(/saving the data folder to the browser failed \(QuotaExceededError\)/, since, 'the quota error to be reported');
    await page.waitForSelector('#storage-notice', { timeout: STEP_TIMEOUT_MS });
    const notice = await page.textContent('#storage-notice');
    if (!/storage is full/.test(notice)) throw new Error(`the storage notice says "${notice}"`);
    // The page keeps trying; the player is told only once.
    const failures = () => log.lines.filter((l) => /saving the data folder to the browser failed/.test(l)).length;
    for (let waited = 0; failures() < 2; waited += 100) {
      if (waited > STEP_TIMEOUT_MS) throw new Error('the page did not try to save again');
      await page.waitForTimeout(100);
    }
    if (await page.evaluate(() => window.__pwNotices) !== 1) throw new Error('the storage notice was shown more than once');
    // Room again: the next try stores the win without anything more from the player.
    since = log.mark();
    await page.evaluate(() => localStorage.setItem('pwQuotaFull', '0'));
    await log.waitFor(/^\[Web\] the data folder is saved to the browser again$/, since, 'the save to go through once there is room');
    since = log.mark();
    await page.reload();
    const init = await log.waitFor(/^INIT /, since, 'a level after the reload');
    if (init !== 'INIT Level_2') throw new Error(`the win stored after the quota error was lost: "${init}"`);
    const unexpected = log.errors.filter((e) => !/saving the data folder to the browser failed/.test(e));
    if (unexpected.length) throw new Error('the page logged errors:\n  ' + unexpected.join('\n  '));
  } finally {
    await context.close();
  }

  // No IndexedDB at all: a readable message, and the game plays (its saves stay in memory).
  const noIndexedDb = () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); };
  ({ context, page, log } = await openFreshAndWinLevel1(work, url, 'no-indexeddb', `(${countNotices})(); (${noIndexedDb})();`));
  try {
    const notice = await page.textContent('#storage-notice');
    if (!/does not let the game store/.test(notice ?? '')) throw new Error(`without IndexedDB the notice says "${notice}"`);
    const colour = await page.evaluate(() => getComputedStyle(document.getElementById('storage-notice')).color);
    if (colour === 'rgb(0, 0, 0)' && (await page.evaluate(() => getComputedStyle(document.getElementById('storage-notice')).backgroundColor)) === 'rgb(0, 0, 0)')
      throw new Error('the notice cannot be read');
    await page.screenshot({ path: path.join(shots, 'no-indexeddb.png') });
    if (log.errors.length) throw new Error('without IndexedDB the page logged errors:\n  ' + log.errors.join('\n  '));
  } finally {
    await context.close();
  }
}

// The designer's report (tools/report.py) made from its own test's fixture of three players
// (tools/test/test_report.py) and opened from the disk with no network: no page error, nothing
// fetched, and the page shows the figures the fixture is known to give.
async function designersReport(work) {
  const dir = path.join(work, 'report');
  mkdirSync(dir);
  const fixture = spawnSync('python3', ['-c', 'import json, sys; sys.path.insert(0, sys.argv[1]); import test_report; print(json.dumps(test_report.PLAYERS))',
    path.join(repo, 'tools', 'test')], { encoding: 'utf8' });
  if (fixture.status !== 0) throw new Error('the report\'s fixture could not be read: ' + fixture.stderr);
  const files = Object.entries(JSON.parse(fixture.stdout)).map(([name, lines]) => {
    const file = path.join(dir, name + '.jsonl');
    writeFileSync(file, lines.join('\n') + '\n');
    return file;
  });
  const out = path.join(dir, 'report.html');
  const made = spawnSync('python3', [path.join(repo, 'tools', 'report.py'), out, ...files], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error('tools/report.py failed: ' + made.stderr);
  const browser = await chromium.launch(BROWSER);
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, offline: true });
    const page = await context.newPage();
    const errors = [], fetched = [];
    page.on('pageerror', (e) => errors.push('uncaught: ' + e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    const address = 'file://' + out;
    page.on('request', (r) => { if (r.url() !== address) fetched.push(r.url()); });
    await page.goto(address);
    const seen = await page.evaluate(() => {
      const text = (e) => e.innerText.trim();
      const rows = {};
      for (const tr of document.querySelectorAll('#levels tr[data-level]')) {
        const r = {};
        for (const td of tr.querySelectorAll('td[class]')) r[td.className] = text(td);
        rows[tr.dataset.level] = r;
      }
      const days = {};
      for (const tr of document.querySelectorAll('#daily tr[data-day]')) {
        const r = {};
        for (const td of tr.querySelectorAll('td[class]')) r[td.className] = text(td);
        days[tr.dataset.day] = r;
      }
      const table = (id) => [...document.querySelectorAll(`#${id} tr`)].slice(1).map((tr) => [...tr.cells].map(text));
      const charts = {};
      for (const svg of document.querySelectorAll('svg')) {
        const box = svg.getBoundingClientRect();
        charts[svg.getAttribute('aria-label')] = { shown: box.width > 0 && box.height > 0,
          values: [...svg.querySelectorAll('text')].slice(1).filter((_, i) => i % 2 === 1).map((t) => t.textContent),
          bars: [...svg.querySelectorAll('rect')].map((r) => Math.round(r.getBoundingClientRect().width)) };
      }
      return { players: text(document.getElementById('players')), rows, days, ads: table('ads'), placements: table('placements'),
        sessions: table('sessions'), charts, hardest: [...document.querySelectorAll('#levels tr.hard')].map((tr) => tr.dataset.level) };
    });
    await page.screenshot({ path: path.join(shots, 'report.png'), fullPage: true });
    const known = {
      players: '3 players',
      rows: {
        1: { started: '3', passed: '2', rate: '67 %', median: '10.0 s', p90: '30.0 s', wrong: '1', hints: '0', stopped: '1' },
        2: { started: '2', passed: '1', rate: '50 %', median: '20.0 s', p90: '20.0 s', wrong: '2', hints: '1', stopped: '1' },
        3: { started: '1', passed: '0', rate: '0 %', median: '–', p90: '–', wrong: '0', hints: '0', stopped: '1' },
      },
      ads: [['INTER / inter', '1', '0.5000']],
      placements: [['ads_inter / level_2', '_success', '1']],
      sessions: [['0', '1'], ['1', '1'], ['2', '1']],
      days: { 1: { claims: '2', doubled: '1', players: '2' }, 2: { claims: '1', doubled: '0', players: '1' } },
      hardest: ['3'],
    };
    for (const [key, want] of Object.entries(known))
      if (JSON.stringify(seen[key]) !== JSON.stringify(want))
        throw new Error(`the report shows ${key} ${JSON.stringify(seen[key])}, the fixture gives ${JSON.stringify(want)}`);
    // The charts: the pass rates and times beside bars in proportion (the longest is the peak).
    const rate = seen.charts['Pass rate'], time = seen.charts['Median time to pass'];
    if (!rate?.shown || JSON.stringify(rate.values) !== '["67 %","50 %","0 %"]' || !(rate.bars[0] > rate.bars[1] && rate.bars[1] > 0 && rate.bars[2] === 0))
      throw new Error(`the pass-rate chart shows ${JSON.stringify(rate)}`);
    if (!time?.shown || JSON.stringify(time.values) !== '["10.0 s","20.0 s","–"]' || Math.abs(time.bars[0] * 2 - time.bars[1]) > 1)
      throw new Error(`the time chart shows ${JSON.stringify(time)}`);
    const claims = seen.charts['Daily-reward claims by day'];
    if (!claims?.shown || JSON.stringify(claims.values) !== '["2","1"]' || !(claims.bars[0] > claims.bars[1] && claims.bars[1] > 0))
      throw new Error(`the daily-reward chart shows ${JSON.stringify(claims)}`);
    if (errors.length) throw new Error('the report logged errors:\n  ' + errors.join('\n  '));
    if (fetched.length) throw new Error('the report fetched: ' + fetched.join(', '));
  } finally {
    await browser.close();
  }
}

async function main() {
  mkdirSync(shots, { recursive: true });
  rmSync(path.join(shots, 'console.log'), { force: true });
  // A copy of the build is served, so the test can play a new build arriving over it.
  const work = mkdtempSync(path.join(tmpdir(), 'pw-web-test-'));
  const served = path.join(work, 'web');
  cpSync(webRoot, served, { recursive: true });
  const { server, url } = await startServer(served);
  const profile = path.join(work, 'profile');
  mkdirSync(profile);
  let context;
  try {
    await designersReport(work);
    const slow = await slowFirstVisit(url, work);
    context = await chromium.launchPersistentContext(profile, { ...BROWSER, ...PHONE });
    const page = context.pages()[0] ?? await context.newPage();
    const log = new ConsoleLog(page);
    const cdp = await context.newCDPSession(page);
    await page.addInitScript(recordHandover);

    await page.goto(url);
    await log.waitFor(/^INIT Level_1$/, 0, 'the first level');
    // The splash covers the level for its first seconds: touches meant for the level wait.
    await log.waitFor(/^\[UI\] the splash is hidden$/, 0, 'the splash to hide');
    checkHandover(await handover(page));
    // The slow visit's game came after the 7 s: the page's bar had filled, and the game went
    // straight to the level.
    if (!(slow.page.fill.right >= slow.page.bar.right - 4)) throw new Error(`the slow visit's bar was not full when the game took over: ${JSON.stringify(slow.page)}`);
    // A first start opens the daily reward over the level; its claim buttons come once an ad is
    // ready. The claim pays the first day's brain points and is saved at once.
    const firstDay = JSON.parse(readFileSync(path.join(repo, 'content', 'data', 'DailyReward.json'), 'utf8')).lstRewardBrainPoint[0];
    await waitUntil(page, () => shown(page, 'UI/Daily/Card/Claim'), 'the daily reward\'s claim button (an ad ready)');
    await page.screenshot({ path: path.join(shots, 'daily-reward.png') });
    const balance = async () => Number((await objectText(page, 'UI/Daily/Card/Total/Count')) || NaN);
    const before = await balance();
    let since = log.mark();
    // (the claim hides its buttons and shows the new balance in the same frame)
    await tapObject(page, 'UI/Daily/Card/Claim', gone(page, 'UI/Daily/Card/Claim'));
    const after = await balance();
    if (after !== before + firstDay) throw new Error(`the claim took the balance from ${before} to ${after}, not by ${firstDay}`);
    await log.waitFor(/^\[SaveData\] Done: GameData/, since, 'the claim to be saved');
    await waitUntil(page, async () => !(await shown(page, 'UI/Daily/Card')), 'the daily reward to close after the claim');
    await page.screenshot({ path: path.join(shots, 'level-1.png') });

    // A language chosen in the settings changes the texts at once and reaches the browser's
    // storage at once, not at a quit that may never come. Russian: its texts need the Cyrillic
    // font, which the page fetches only now.
    const russianTitle = translation('LevelTitle', 'Russian').replace('{0}', '1');
    since = log.mark();
    await tapObject(page, 'UI/Ingame/Top/Setting', () => shown(page, 'UI/Setting/Card'));
    await tapObject(page, 'UI/Setting/Card/Language', () => shown(page, 'UI/Language/Card'));
    await tapLabel(page, translation('Russian', 'Russian').toLocaleUpperCase('ru'),
      async () => log.lines.slice(since).includes('[Localization] language: Russian (chosen)'));
    await waitUntil(page, async () => (await objectText(page, 'UI/Ingame/Top/Title')) === russianTitle, `the HUD title to read "${russianTitle}"`);
    await waitUntil(page, async () => (await storedPrefs(page))?.string?.CurrentLanguage === 'Russian', 'the chosen language to reach IndexedDB', 5000);
    await waitUntil(page, () => cyrillicFontIn(page), 'the Cyrillic font');
    await page.screenshot({ path: path.join(shots, 'language-chosen.png') });
    await tapObject(page, 'UI/Language/Card/Back', gone(page, 'UI/Language/Card'));
    await tapObject(page, 'UI/Setting/Card/Back', gone(page, 'UI/Setting/Card'));

    for (let n = 0; n < LEVELS.length; ++n) {
      const level = LEVELS[n];
      const solution = JSON.parse(readFileSync(path.join(repo, 'content', 'levels', `${level}.solution.json`), 'utf8'));
      if (level === 'Level_2') {
        // A tap level before its tutorial hand: the bulb plays a rewarded video (the default
        // stand-in), closed as a player closes it, and then shows the level's hint.
        await tapObject(page, 'UI/Ingame/Top/Hint', () => shown(page, 'AdOverlay'));
        await page.screenshot({ path: path.join(shots, 'hint-video.png') });
        await tapObject(page, 'AdOverlay/Close', gone(page, 'AdOverlay'));
        const hint = translation('Hint_Level_2', 'Russian');
        await waitUntil(page, async () => (await objectText(page, 'UI/HintPopup/Card/Text')) === hint, `the hint text "${hint}"`);
        await page.screenshot({ path: path.join(shots, 'hint.png') });
        await tapObject(page, 'UI/HintPopup/Card/Close', gone(page, 'UI/HintPopup/Card'));
      }
      const since = log.mark();
      await playSolution(page, cdp, solution);
      await log.waitFor(/^\[SaveData\] Done: GameData/, since, `${level}'s win to be saved`);
      // The first touch lets the page start its sound.
      if (!(await page.evaluate(() => Module.pw.audioRunning() && Module.pw.audioFramesSubmitted() > 0)))
        throw new Error('no sound is queued after the first touch');
      await waitUntil(page, () => shown(page, 'UI/Victory/Card/Next'), `${level}'s victory popup`);
      await page.screenshot({ path: path.join(shots, `level-${n + 1}-won.png`) });
      if (n + 1 < LEVELS.length) {
        // The next level starts from the victory popup's button.
        await tapObject(page, 'UI/Victory/Card/Next', async () => log.lines.slice(since).includes(`INIT ${LEVELS[n + 1]}`));
        await waitUntil(page, async () => !(await shown(page, 'UI/Victory/Card')), 'the victory popup to go');
      }
    }
    const lastInit = log.lines.filter((l) => l.startsWith('INIT ')).pop();

    // A reload reads the save back from the browser's storage, and the chosen language: the
    // page's splash speaks it from the first paint, in the Cyrillic font, and the game keeps it.
    since = log.mark();
    await page.reload();
    const init = await log.waitFor(/^INIT /, since, 'a level after the reload');
    await log.waitFor(/^\[Localization\] language: Russian \(the stored choice\)$/, since, 'the chosen language after the reload');
    const tagline = (await handover(page)).page.tagline;
    if (tagline.text !== translation('Loading', 'Russian') || tagline.lang !== 'ru' || !/^PwCyrillic/.test(tagline.font) || !tagline.cyrillicFont)
      throw new Error(`after the reload the page's splash is not in Russian in the Cyrillic font: ${JSON.stringify(tagline)}`);
    await waitUntil(page, async () => (await objectText(page, 'UI/Ingame/Top/Title')).startsWith(translation('LevelTitle', 'Russian').replace('{0}', '').trim()), 'the HUD title in Russian after the reload');
    if (!log.lines.slice(since).some((l) => l.startsWith('[LoadData] Done: GameData')))
      throw new Error('the save was not read back after the reload');
    // The current stage is the last one played, or the one after it once that was won.
    const levelNumber = (line) => Number(/Level_(\d+)$/.exec(line)?.[1] ?? 0);
    if (levelNumber(init) < levelNumber(lastInit) || levelNumber(init) <= 1)
      throw new Error(`progress was lost: after the reload "${init}", before it "${lastInit}"`);
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(shots, 'after-reload.png') });

    // A new build replaces the cached one: the browser's check for a new worker (made here
    // explicitly, as browsers time their own checks) installs it, it takes over and drops the
    // old cache, and the next visit runs the new page.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const oldCaches = await page.evaluate(() => caches.keys());
    const worker = readFileSync(path.join(served, 'sw.js'), 'utf8').replace(/const CACHE = '([^']+)'/, "const CACHE = '$1-next'");
    writeFileSync(path.join(served, 'sw.js'), worker);
    rmSync(path.join(served, 'sw.js.br'));
    const page2 = readFileSync(path.join(served, 'index.html'), 'utf8').replace('<title>', '<meta name="pw-build" content="next">\n<title>');
    writeFileSync(path.join(served, 'index.html'), page2);
    rmSync(path.join(served, 'index.html.br'));
    since = log.mark();
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    for (let waited = 0; ; waited += 100) {
      const keys = await page.evaluate(() => caches.keys());
      if (keys.length === 1 && keys[0].endsWith('-next')) break;
      if (waited > STEP_TIMEOUT_MS) throw new Error(`the new build's worker did not take over (caches: ${keys}) ${JSON.stringify(await page.evaluate(async () => { const r = await navigator.serviceWorker.getRegistration(); return [!!r.installing, !!r.waiting, r.active?.state]; }))}`);
      await page.waitForTimeout(100);
    }
    await page.reload();
    await log.waitFor(/^INIT /, since, 'a level in the new build');
    const marker = await page.evaluate(() => document.querySelector('meta[name="pw-build"]')?.content ?? null);
    const newCaches = await page.evaluate(() => caches.keys());
    if (marker !== 'next') throw new Error('the new build\'s page was not served after the update');
    if (newCaches.length !== 1 || oldCaches.includes(newCaches[0]))
      throw new Error(`the old build's cache was not replaced: before ${oldCaches}, after ${newCaches}`);

    // A few seconds after the game starts, the worker keeps every level's pack.
    const packs = readdirSync(path.join(served, 'packs')).filter((n) => n.endsWith('.pack'));
    for (let waited = 0; ; waited += 250) {
      const kept = await page.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        return (await cache.keys()).filter((r) => /\/packs\/[^/]+\.pack$/.test(new URL(r.url).pathname)).length;
      });
      if (kept === packs.length) break;
      if (waited > STEP_TIMEOUT_MS) throw new Error(`the worker kept ${kept} of ${packs.length} level packs`);
      await page.waitForTimeout(250);
    }

    // Offline: the service worker serves this build's files and any level's pack.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    const lastPack = packs[packs.length - 1];
    if (!(await page.evaluate((p) => fetch('packs/' + p).then((r) => r.ok, () => false), lastPack)))
      throw new Error(`${lastPack} is not served offline`);
    since = log.mark();
    await page.reload();
    await log.waitFor(/^INIT /, since, 'a level while offline');
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(shots, 'offline.png') });
    await context.setOffline(false);

    if (log.errors.length) throw new Error('the page logged errors:\n  ' + log.errors.join('\n  ') + '\nlast lines:\n  ' + log.lines.slice(-25).join('\n  '));

    // A damaged stored save: the message, a fresh player and the damaged bytes kept aside.
    const damaged = 'not a save file';
    await page.evaluate((text) => new Promise((resolve, reject) => {
      FS.writeFile('/data/GameData.gd', text);
      FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }), damaged);
    since = log.mark();
    await page.reload();
    await log.waitFor(/^\[error\] \[LoadData\]: Exception: GameData/, since, 'the damaged save to be reported');
    const fresh = await log.waitFor(/^INIT /, since, 'a level after the damaged save');
    if (fresh !== 'INIT Level_1') throw new Error(`a damaged save should start a fresh player, got "${fresh}"`);
    const kept = await page.evaluate(() => {
      const bad = FS.analyzePath('/data/GameData.gd.bad');
      return bad.exists ? FS.readFile('/data/GameData.gd.bad', { encoding: 'utf8' }) : null;
    });
    if (kept !== damaged) throw new Error(`the damaged save was not kept as GameData.gd.bad (${kept})`);
    const unexpected = log.errors.filter((e) => !e.startsWith('[error] [LoadData]: Exception: GameData'));
    if (unexpected.length) throw new Error('the page logged errors:\n  ' + unexpected.join('\n  '));

    // Hiding the page pauses the game at once; leaving it runs the quit callbacks (the save).
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    since = log.mark();
    await setHidden(true);
    await log.waitFor(/^\[Web\] the page is hidden: pausing$/, since, 'the pause on hiding');
    await setHidden(false);
    await log.waitFor(/^\[Web\] the page is shown again: resuming$/, since, 'the resume on showing');
    since = log.mark();
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
    await log.waitFor(/^\[SaveData\] Done: GameData/, since, 'the save when the page goes away');
    const afterQuit = log.errors.filter((e) => !e.startsWith('[error] [LoadData]: Exception: GameData'));
    if (afterQuit.length) throw new Error('the page logged errors:\n  ' + afterQuit.join('\n  '));
    await context.close();
    context = null;
    await storageFaults(work, url);
    await packsOnTheirWay(url, work);
    await landscapePhone(url, work);
    await slowPhone(url, work);
    console.log(`web test: a slow first visit shows the game's splash from the first paint and hands it over in the same look, a late pack shows a loading sign under its own question, a failed one is fetched again as the network returns, a French landscape phone is asked to turn in French, a slow phone's canvas steps down and up again; claimed the daily reward, chose Russian (stored at once, kept over a reload, in the Cyrillic font), got a hint from the bulb through a rewarded video, played ${LEVELS.join(', ')} by touch, progress kept (${init}), a new build replaces the cached one, every level pack is kept for offline play, offline reload works, a damaged save starts a fresh player, hiding pauses and leaving saves, a full storage quota is retried and told once, no IndexedDB plays without saving; the designer's report opens offline with the fixture's figures; screenshots in ${shots}`);
  } finally {
    if (context) await context.close();
    server.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error('web test FAILED: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
