// Measures the web build's goals (make web-measure): Brotli sizes of the code and of what the
// first level needs, the time from navigation to the first level drawn with the network
// throttled to 12 Mbit/s, and the main-thread time of the page's frames while a level plays
// (a performance trace, phone emulation at 390 x 844 x 3).
import { chromium } from 'playwright-core';
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '..', '..');
const webRoot = path.join(repo, 'build', 'web');
const ARGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function brotliSize(file) {
  // Measured with Debian's brotli at the quality the build ships.
  return execFileSync('brotli', ['--stdout', '--quality=11', path.join(webRoot, file)], { maxBuffer: 1 << 28 }).length;
}
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';

function startServer() {
  const server = spawn('python3', [path.join(repo, 'web', 'serve.py'), '--root', webRoot, '--port', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve) => server.stdout.on('data', (d) => {
    const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
    if (m) resolve({ server, url: m[0] });
  }));
}

function waitForLine(page, pattern) {
  return new Promise((resolve) => page.on('console', (m) => { if (pattern.test(m.text())) resolve(); }));
}

async function firstLevelMs(browser, url) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: 12e6 / 8, uploadThroughput: 12e6 / 8,
  });
  // Bytes on the wire (Brotli where the server sent it) of everything fetched until then.
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  const started = waitForLine(page, /^INIT Level_1$/);
  await page.goto(url);
  await started;
  // The level's first frame: the next animation frame after the level started.
  const ms = await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(performance.now())))));
  const wire = bytes;
  await context.close();
  return { ms, wire };
}

async function frameTimes(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const started = waitForLine(page, /^INIT Level_1$/);
  await page.goto(url);
  await started;
  await page.waitForTimeout(1000);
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
  const code = brotliSize('puzzlewink.wasm') + brotliSize('puzzlewink.js');
  const packs = JSON.parse(readFileSync(path.join(repo, 'build', 'web-cmake', 'web-packs.json'), 'utf8'));
  const firstPack = packs.Level_1 ? brotliSize(packs.Level_1.file) : 0;
  const firstLevel = code + brotliSize('index.html') + brotliSize('puzzlewink.data') + brotliSize('packs/start.pack') + firstPack;
  const allPacks = Object.values(packs).reduce((sum, p) => sum + brotliSize(p.file), 0);
  console.log(`code (wasm + JS), Brotli: ${kb(code)} (wasm ${kb(statSync(path.join(webRoot, 'puzzlewink.wasm')).size)} raw)`);
  console.log(`everything to the first level (page, code, data, start-up sprites${firstPack ? ", Level_1's pack" : ''}), Brotli: ${kb(firstLevel)}`);
  const others = Object.keys(packs).filter((name) => name !== 'Level_1').length;
  console.log(`the other levels' packs, fetched as they are wanted: ${others}, ${kb(allPacks - firstPack)} in all`);
  const { server, url } = await startServer();
  const browser = await chromium.launch({ executablePath: execFileSync('sh', ['-c', 'command -v chromium']).toString().trim(), args: ARGS });
  try {
    const loads = [];
    for (let i = 0; i < 3; ++i) loads.push(await firstLevelMs(browser, url));
    console.log(`navigation to the first level drawn at 12 Mbit/s: ${loads.map((l) => (l.ms / 1000).toFixed(2) + ' s').join(', ')} (${kb(loads[0].wire)} on the wire)`);
    const f = await frameTimes(browser, url);
    console.log(`frame main-thread time while Level_1 plays (${f.count} frames): median ${f.median.toFixed(2)} ms, 95th percentile ${f.p95.toFixed(2)} ms, slowest ${f.max.toFixed(2)} ms`);
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((e) => { console.error('measure FAILED: ' + (e.stack || e)); process.exit(1); });
