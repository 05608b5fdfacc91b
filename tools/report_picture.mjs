// A picture of a designer's report (tools/report.py's page), for the README: headless Chromium
// (Debian's chromium, driven by the pinned playwright-core of web/test) opens the page offline
// and writes a PNG of it.
//
//     node tools/report_picture.mjs report.html docs/report.png [HEIGHT]
//
// HEIGHT (CSS pixels, default 1500) cuts the picture to the top of the page; 0 takes all of it.
import { accessSync, constants } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '..', 'web', 'test', 'package.json'));
const { chromium } = require('playwright-core');

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
  }
  throw new Error(`${name} is not on PATH (install the Debian package chromium)`);
}

const [page, out, heightText] = process.argv.slice(2);
if (!page || !out) {
  console.error('usage: node tools/report_picture.mjs REPORT.html OUT.png [HEIGHT]');
  process.exit(2);
}
const height = heightText === undefined ? 1500 : Number(heightText);
if (!Number.isInteger(height) || height < 0) {
  console.error(`report_picture: HEIGHT must be a whole number of pixels, got '${heightText}'`);
  process.exit(2);
}
const browser = await chromium.launch({
  executablePath: findOnPath('chromium'), headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const context = await browser.newContext({ viewport: { width: 900, height: 800 }, offline: true });
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  await tab.goto(pathToFileURL(path.resolve(page)).href);
  if (errors.length) throw new Error(`the report page failed: ${errors.join('; ')}`);
  const full = await tab.evaluate(() => document.documentElement.scrollHeight);
  const clip = { x: 0, y: 0, width: 900, height: height === 0 ? full : Math.min(height, full) };
  await tab.screenshot({ path: out, clip, fullPage: true });
  console.log(`report_picture: ${out} (${clip.width} x ${clip.height})`);
} finally {
  await browser.close();
}
