// The web build in a real browser: node browser.mjs SITE_FOLDER OUT_FOLDER. Debian's
// headless Chromium (software WebGL 2) opens the page as a phone would (touch, landscape),
// lets the autopilot (?level=1:1&autopilot) win level 1:1, reloads and finds the win kept
// in the browser's storage, taps through the splash to the menu, and starts once more with
// the network off (the service worker's copy). In the sandbox, GO held by one finger drives
// straight on and GO with > held by a second finger at once turns. Screenshots go to
// OUT_FOLDER; the level's and the menu's must be real pictures (many colours). Exit code 0
// when everything held.
// puppeteer-core is loaded from the folder APETRUCK_NODE_MODULES names (scripts/web_build
// installs it in build-web/node), the browser from APETRUCK_CHROMIUM (default Debian's).
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(join(process.env.APETRUCK_NODE_MODULES || '.', 'x.js'));
const puppeteer = require('puppeteer-core');
const zlib = require('node:zlib');

const site = process.argv[2];
const out = process.argv[3] || '.';
const here = dirname(fileURLToPath(import.meta.url));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// Distinct colours of a PNG screenshot, from its decoded RGBA rows (puppeteer's PNG is
// 8-bit RGBA, non-interlaced; each row starts with its filter byte).
function colourCount(png) {
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const bpp = 4, stride = width * bpp;
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  const seen = new Set();
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let v = row[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    for (let x = 0; x < width; x += 2) {
      seen.add((cur[x * 4] << 16) | (cur[x * 4 + 1] << 8) | cur[x * 4 + 2]);
    }
    cur.copy(prev);
  }
  return seen.size;
}

const server = spawn(process.execPath, [join(here, '..', 'serve.mjs'), site, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => {
  server.stdout.once('data', (d) => resolve(d.toString().trim()));
});
const profile = mkdtempSync(join(tmpdir(), 'apetruck-browser-'));
const browser = await puppeteer.launch({
  executablePath: process.env.APETRUCK_CHROMIUM || '/usr/bin/chromium',
  headless: 'new',
  userDataDir: profile,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
    '--autoplay-policy=no-user-gesture-required'],
});
try {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width: 960, height: 540, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
  });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  const log = () => page.evaluate(() => window.apetruckLog.join('\n'));
  const waitLog = (re, ms) => page.waitForFunction((s) => new RegExp(s).test(window.apetruckLog.join('\n')),
    { timeout: ms, polling: 250 }, re.source);

  // Level 1:1 won by the autopilot on a fresh store (as a first visit has; a store that has
  // seen a level shows adverts, which only the campaign's autopilot closes), a screenshot
  // on the way.
  await page.goto(address + '?level=1:1&autopilot&frames=20000');
  await page.waitForFunction(() => window.apetruckStarted, { timeout: 60000 });
  const first = await page.evaluate(() => window.apetruckStarted);
  console.log(`first visit: the game started ${Math.round(first)} ms after the page opened`);
  await new Promise((r) => setTimeout(r, 8000));
  const level = await page.screenshot({ path: join(out, 'web-level-1-1.png') });
  check(colourCount(level) > 200, `the level is a real picture (${colourCount(level)} colours)`);
  try {
    await waitLog(/autopilot: level 1:1 (won|lost)/, 240000);
  } catch (e) { /* reported below */ }
  const text = await log();
  writeFileSync(join(out, 'web-level-1-1.log'), text);
  check(/autopilot: level 1:1 won/.test(text), 'the autopilot wins level 1:1 in the page');
  // The copy to IndexedDB runs after the last commit; give it a moment.
  await new Promise((r) => setTimeout(r, 2000));

  // A reload reads the saves back from the browser's storage.
  await page.goto(address + '?scene=MainMenu&frames=30&dump-state=/tmp/state.json');
  await page.waitForFunction(() => /apetruck: \d+ frames/.test(window.apetruckLog.join('\n')),
    { timeout: 60000, polling: 250 });
  const state = JSON.parse(await page.evaluate(() => Module.FS.readFile('/tmp/state.json', { encoding: 'utf8' })));
  writeFileSync(join(out, 'web-state-after-reload.json'), JSON.stringify(state, null, 1));
  const saved = state.saved || {};
  console.log('saved after reload: ' + JSON.stringify(saved));
  check(saved.TotalCash > 0, `the cash won is kept after a reload (${saved.TotalCash})`);
  const stars = ((saved.MissionModeStars || {})['1'] || [])[0];
  check(stars > 0, `the stars of level 1:1 are kept (${stars})`);

  // The splash, then a tap anywhere opens the menu, which shows the cash kept.
  let t0 = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => window.apetruckStarted, { timeout: 60000 });
  // performance.now() counts from the page's opening.
  const started = await page.evaluate(() => window.apetruckStarted);
  console.log(`the game started ${Math.round(started)} ms after the page opened (data from the cache)`);
  await new Promise((r) => setTimeout(r, 3000));
  await page.screenshot({ path: join(out, 'web-splash.png') });
  await page.touchscreen.tap(480, 270);
  await new Promise((r) => setTimeout(r, 6000));
  const menu = await page.screenshot({ path: join(out, 'web-menu.png') });
  console.log(`page open to menu shot: ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  check(colourCount(menu) > 200, `the menu is a real picture (${colourCount(menu)} colours)`);

  // With the network gone, the service worker's copy starts the game.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  let offline = false;
  try {
    await page.goto(address);
    await page.waitForFunction(() => window.apetruckStarted, { timeout: 60000 });
    offline = true;
  } catch (e) {
    console.log('offline: ' + e.message);
  }
  await page.setOfflineMode(false);
  check(offline, 'the game starts offline from the service worker\'s copy');

  // Two fingers at once in the sandbox: GO alone drives straight on, GO with > held by a
  // second finger turns off the line. Each drive is a fresh page in a fresh storage.
  async function drive(fingers) {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.emulate({
      viewport: { width: 960, height: 540, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
    });
    await p.goto(address + '?scene=Sandbox&frames=420&dump-state=/tmp/drive.json');
    await p.waitForFunction(() => window.apetruckStarted, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 1500));
    const cdp = await p.createCDPSession();
    const points = [];
    for (const [x, y] of fingers) {
      points.push({ x, y, id: points.length });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points.slice() });
    }
    await new Promise((r) => setTimeout(r, 3000));
    if (points.length > 0) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await p.waitForFunction(() => /apetruck: \d+ frames/.test(window.apetruckLog.join('\n')),
      { timeout: 60000, polling: 250 });
    const dump = JSON.parse(await p.evaluate(() => Module.FS.readFile('/tmp/drive.json', { encoding: 'utf8' })));
    await context.close();
    return dump;
  }
  const go = [880, 370], right = [190, 390];
  const parked = await drive([]);
  const straight = await drive([go]);
  const turned = await drive([go, right]);
  writeFileSync(join(out, 'web-drive.json'), JSON.stringify({ parked, straight, turned }, null, 1));
  const at = (d) => (d.truck && d.truck.position) || [NaN, NaN, NaN];
  const [px, , pz] = at(parked), [sx, , sz] = at(straight), [tx, , tz] = at(turned);
  console.log(`truck untouched at (${px.toFixed(1)}, ${pz.toFixed(1)}), after GO alone at ` +
    `(${sx.toFixed(1)}, ${sz.toFixed(1)}), after GO and > at (${tx.toFixed(1)}, ${tz.toFixed(1)})`);
  check(Math.hypot(sx - px, sz - pz) > 10 && Math.abs(sx - px) < 1.5,
    'GO held by one finger drives the truck straight on');
  check(Math.abs(tx - px) > 5, 'GO and > held by two fingers at once turn it off the line');
} finally {
  await browser.close();
  server.kill();
}
console.log(failures === 0 ? 'browser: all checks held' : `browser: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
