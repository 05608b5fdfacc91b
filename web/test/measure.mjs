// Measures the web build against its goals (make web-measure) and prints each figure next to its
// goal: Brotli sizes, the first picture and the first playable level with the network throttled
// by the browser's own emulation (service worker active, a fresh profile each time), what a first
// visit downloads in its first 40 s, and the frames of a level at 4x CPU throttling, phone
// emulation at 390 x 844 x 3.
import { chromium } from 'playwright-core';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const webRoot = path.join(repo, 'build', 'web');
const ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const FAST = { name: '12 Mbit/s / 40 ms', latency: 40, bits: 12e6 };
const SLOW = { name: '1.6 Mbit/s / 150 ms', latency: 150, bits: 1.6e6 };
const MiB = 1024 * 1024;

function brotliSize(file) {
  // Measured with Debian's brotli at the quality the build ships.
  return execFileSync('brotli', ['--stdout', '--quality=11', path.join(webRoot, file)], { maxBuffer: 1 << 28 }).length;
}
const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
const mib = (n) => (n / MiB).toFixed(2) + ' MiB';
const sec = (ms) => (ms / 1000).toFixed(2) + ' s';
const rows = [];
let START_URLS = [];
function row(measure, figure, goal, met) {
  rows.push({ measure, figure, goal, met });
  console.log(`${met === undefined ? '   ' : met ? 'ok ' : 'NO '} ${measure}: ${figure} (goal ${goal})`);
}

// The server logs one line per answer: "serve: GET /path 200 bytes".
function startServer() {
  const server = spawn('python3', [path.join(repo, 'web', 'serve.py'), '--root', webRoot, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const answers = [];
  let buffered = '';
  server.stderr.on('data', (d) => {
    buffered += String(d);
    const lines = buffered.split('\n');
    buffered = lines.pop();
    for (const line of lines) {
      const m = /^serve: (\w+) (\S+) (\d+) (\d+)$/.exec(line);
      if (m) answers.push({ at: Date.now(), path: m[2].split('?')[0], status: Number(m[3]), bytes: Number(m[4]) });
    }
  });
  return new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
    if (m) resolve({ server, url: m[0], answers });
  }));
}

function waitForLine(page, pattern) {
  return new Promise((resolve) => page.on('console', (m) => { if (pattern.test(m.text())) resolve(Date.now()); }));
}

// A first visit in a fresh profile with the network throttled: the first paint (and whether the
// splash is in it), the moment the first level is playable (the splash gone), and the downloads.
async function firstVisit(url, answers, net, opts = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'pw-measure-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(), args: ARGS, headless: true, ...PHONE,
  });
  try {
    const page = context.pages()[0] ?? await context.newPage();
    if (opts.saveData)
      await page.addInitScript(() => Object.defineProperty(navigator, 'connection', { value: { saveData: true } }));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: net.latency, downloadThroughput: net.bits / 8, uploadThroughput: net.bits / 8,
    });
    const from = answers.length;
    const started = Date.now();
    const playable = waitForLine(page, /the splash is hidden$/);
    await page.goto(url, { waitUntil: 'commit' });
    await playable;
    const paint = await page.evaluate(() => {
      const p = performance.getEntriesByName('first-contentful-paint')[0] || performance.getEntriesByName('first-paint')[0];
      return p ? p.startTime : null;
    });
    await page.waitForFunction(() => Module.pw.playableAt() !== null);
    const playableMs = await page.evaluate(() => Module.pw.playableAt());
    // Level packs the page asked for before then (from the page's own resource timing).
    const early = await page.evaluate((at) => performance.getEntriesByType('resource')
      .filter((e) => /\/packs\/Level_\d+\.pack$/.test(e.name) && e.startTime < at).map((e) => new URL(e.name).pathname), playableMs);
    let downloads = null;
    if (opts.watchSeconds) {
      await page.waitForTimeout(Math.max(0, opts.watchSeconds * 1000 - (Date.now() - started)));
      downloads = answers.slice(from);
    }
    return { paint, playableMs, downloads, early };
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

function downloadReport(visit) {
  const got = visit.downloads.filter((a) => a.status === 200);
  const bytes = got.reduce((n, a) => n + a.bytes, 0);
  const count = new Map();
  for (const a of got) count.set(a.path, (count.get(a.path) || 0) + 1);
  const twice = [...count].filter(([, n]) => n > 1).map(([p]) => p);
  // (the page's own small files, the document and its icons, come again once when the service
  // worker installs: the first visit's page is not its to answer)
  const start = new Set(START_URLS.map((u) => '/' + u));
  const isLevelPack = (p) => /\/packs\/Level_\d+\.pack$/.test(p);
  return { bytes, twice: twice.filter((p) => start.has(p) || isLevelPack(p)), again: twice.filter((p) => !start.has(p) && !isLevelPack(p)),
    early: visit.early, packs: got.filter((a) => isLevelPack(a.path)).length };
}

// Frame gaps while Level_1 plays at 4x CPU throttling, after the resolution has settled.
async function throttledFrames(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const started = waitForLine(page, /the splash is hidden$/);
  await page.goto(url);
  await started;
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.waitForTimeout(6000);  // the resolution finds its level
  const gaps = await page.evaluate(() => new Promise((resolve) => {
    const out = [];
    let last = 0;
    const end = performance.now() + 8000;
    const tick = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(tick); else resolve(out);
    };
    requestAnimationFrame(tick);
  }));
  const ratio = await page.evaluate(() => document.getElementById('game').width / document.getElementById('game').getBoundingClientRect().width);
  await context.close();
  gaps.sort((a, b) => a - b);
  const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
  return { count: gaps.length, p95: at(0.95), median: at(0.5), over33: gaps.filter((g) => g > 33).length / gaps.length, ratio };
}

async function frameTimes(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const started = waitForLine(page, /the splash is hidden$/);
  await page.goto(url);
  await started;
  await page.waitForTimeout(500);
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  // Play the level while tracing: wait, then the winning tap and its result animation.
  await page.waitForTimeout(1500);
  const p = await page.evaluate(() => Module.pw.worldToPage(1.2, -0.8));
  await page.touchscreen.tap(p[0], p[1]);
  await page.waitForTimeout(2500);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await context.close();
  const frames = trace.traceEvents.filter((e) => e.name === 'FireAnimationFrame' && e.ph === 'X' && e.dur)
    .map((e) => e.dur / 1000).sort((a, b) => a - b);
  const at = (q) => frames[Math.min(frames.length - 1, Math.floor(q * frames.length))];
  return { count: frames.length, median: at(0.5), p95: at(0.95), max: frames[frames.length - 1] };
}

async function main() {
  const page = JSON.parse(readFileSync(path.join(webRoot, 'index.html'), 'utf8').match(/var START = (\[.*?\]);/)[1]);
  START_URLS = page.map((f) => f.url);
  const code = brotliSize('puzzlewink.wasm') + brotliSize('puzzlewink.js');
  const firstLevel = brotliSize('index.html') + page.reduce((n, f) => n + brotliSize(f.url), 0);
  const packs = JSON.parse(readFileSync(path.join(repo, 'build', 'web-cmake', 'web-packs.json'), 'utf8'));
  const allPacks = Object.values(packs).reduce((sum, p) => sum + brotliSize(p.file), 0);
  row('code (wasm + JS), Brotli', `${kib(code)} (wasm ${kib(statSync(path.join(webRoot, 'puzzlewink.wasm')).size)} raw)`, '≤ 1.5 MB', code <= 1.5e6);
  row('bytes to the first level (page, code, data with the sounds, start-up pictures, font), Brotli',
    `${mib(firstLevel)} (${['index.html', ...page.map((f) => f.url)].map((f) => `${f} ${kib(brotliSize(f))}`).join(', ')})`, '≤ 1.5 MiB', firstLevel <= 1.5 * MiB);
  const cyrillic = brotliSize('fonts/cyrillic.ttf');
  row('the same for a player who reads Russian (with the Cyrillic font), Brotli', `${mib(firstLevel + cyrillic)} (fonts/cyrillic.ttf ${kib(cyrillic)})`,
    '≤ 1.5 MiB', firstLevel + cyrillic <= 1.5 * MiB);
  console.log(`    the ${Object.keys(packs).length} level packs: ${kib(allPacks)} in all, fetched as they are wanted`);

  const { server, url, answers } = await startServer();
  const browser = await chromium.launch({ executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(), args: ARGS });
  try {
    const fast = [], slow = [];
    for (let i = 0; i < 3; ++i) fast.push(await firstVisit(url, answers, FAST, i === 0 ? { watchSeconds: 40 } : {}));
    for (let i = 0; i < 2; ++i) slow.push(await firstVisit(url, answers, SLOW));
    const worst = (list, key) => Math.max(...list.map((v) => v[key]));
    row(`first picture (the splash), ${FAST.name}`, fast.map((v) => sec(v.paint)).join(', '), '≤ 1.0 s', worst(fast, 'paint') <= 1000);
    row(`the first level playable, ${FAST.name}`, fast.map((v) => sec(v.playableMs)).join(', '), '≤ 7.5 s', worst(fast, 'playableMs') <= 7500);
    row(`the first level playable, ${SLOW.name}`, slow.map((v) => sec(v.playableMs)).join(', '), '≤ 10 s', worst(slow, 'playableMs') <= 10000);
    const d = downloadReport(fast[0]);
    row(`a first visit's downloads in its first 40 s, ${FAST.name}`,
      `${(d.bytes / 1e6).toFixed(2)} MB, ${d.packs} level packs; start files or packs fetched twice: ${d.twice.join(', ') || 'none'} (the page's own files again for the worker: ${d.again.join(', ') || 'none'}); level packs asked for before the first level was playable: ${d.early.join(', ') || 'none'}`,
      'start files once; the packs after the first level, one at a time', d.twice.length === 0 && d.early.length === 0);
    const saving = await firstVisit(url, answers, FAST, { watchSeconds: 25, saveData: true });
    const s = downloadReport(saving);
    row('the same with Save-Data, first 25 s', `${(s.bytes / 1e6).toFixed(2)} MB, ${s.packs} level packs`, 'no packs kept unasked', s.packs <= 1);
    const f = await throttledFrames(browser, url);
    row('frame gaps at 4x CPU throttling, DPR 3', `95th percentile ${f.p95.toFixed(1)} ms, median ${f.median.toFixed(1)} ms, ${(f.over33 * 100).toFixed(1)} % over 33 ms, ${f.count} frames, canvas at ${f.ratio.toFixed(2)} px per CSS px`,
      // A 60 Hz display hands out frames on its refresh, so "33 ms" is two refreshes, which the
      // browser reports as 33.3-33.4 ms give or take its timer's rounding.
      '95th percentile ≤ 33 ms', f.p95 < 33.5);
    const t = await frameTimes(browser, url);
    row(`frame main-thread time while Level_1 plays (trace, ${t.count} frames)`, `median ${t.median.toFixed(2)} ms, 95th percentile ${t.p95.toFixed(2)} ms, slowest ${t.max.toFixed(2)} ms`, '≤ 4 ms', t.p95 <= 4);
  } finally {
    await browser.close();
    server.kill();
  }
  const missed = rows.filter((r) => r.met === false);
  console.log(missed.length ? `${missed.length} goal(s) missed` : 'every goal met');
}

main().catch((e) => { console.error('measure FAILED: ' + (e.stack || e)); process.exit(1); });
