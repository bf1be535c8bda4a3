// The web build in a real browser: node browser.mjs SITE_FOLDER OUT_FOLDER. Debian's
// headless Chromium (software WebGL 2) opens the page as a phone would (touch, landscape),
// lets the autopilot (?level=1:1&autopilot) win level 1:1, reloads and finds the win kept
// in the browser's storage, taps through the splash to the menu (the first touch asks for
// full screen and the landscape lock, and resumes the sound), times the page's opening to
// the menu's first frame, and starts once more with the network off (the service worker's
// copy). On a fresh storage, fingers tap from the splash through the menu, the level grid
// and the garage into level 1:1, which the autopilot wins (?scene=Splash&level=1:1&autopilot
// starts at the splash and drives each level once it loads); after a reload the menu shows
// the cash, the grid level 1:2 unlocked and the store the stars. The menu's external links
// open a new page each, and the options' switches flip once a tap. In the sandbox, GO held
// by one finger drives straight on, GO with > held by a second finger at once turns, and GO
// with the device tilted turns the same way once Options has chosen tilt steering.
// Screenshots go to OUT_FOLDER; the level's and the menu's must be real pictures (many
// colours). Exit code 0 when everything held.
// The page's probes (platform/web/web_probe.h) say where a control is tapped, what a label
// shows and the run's state; each scene's first frame is a performance mark.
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
const begun = Date.now();
// The test's parts with the seconds since it began, to see where its time goes.
const stage = (what) => console.log(`[${((Date.now() - begun) / 1000).toFixed(0)} s] ${what}`);
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const phone = {
  viewport: { width: 960, height: 540, deviceScaleFactor: 1, isMobile: true, hasTouch: true, isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
};
// What covers the menu by itself and how it is closed, as the campaign's autopilot does.
const overlays = [
  ['HouseAd.Interstitial', 'HouseAd.Interstitial/CloseButton'],
  ['MenuCanvas/DailyBonus', 'MenuCanvas/DailyBonus/Box/CloseBtn'],
  ['RateUsPopup/PopUp', 'RateUsPopup/PopUp/Box/Later'],
  ['RateUsPopup/PopUpDefault', 'RateUsPopup/PopUpDefault/Box/Later'],
];
// Where a finger reaches the control at `path` now, or null.
const reach = (p, path) => p.evaluate((s) => (window.apetruckUi ? window.apetruckUi(s) : null), path);
// Closes what covers the screen by itself, if anything does (one thing a call): true if
// something was up.
async function closeOverlay(p) {
  for (const [shown, close] of overlays) {
    if (!(await reach(p, shown))) continue;
    const at = await reach(p, close);  // an advert offers its close once its countdown ran
    if (at) await p.touchscreen.tap(at.x, at.y);
    await pause(700);
    return true;
  }
  return false;
}
// Waits until a finger reaches the control at `path` at the same point twice in a row (a
// panel that slides in has come to rest), closing what covers the screen meanwhile (unless
// `asIs`); where it is then, or null when it never showed.
async function waitUi(p, path, { timeout = 60000, asIs = false } = {}) {
  const end = Date.now() + timeout;
  let last = null;
  while (Date.now() < end) {
    if (!asIs && (await closeOverlay(p))) continue;
    const at = await reach(p, path);
    if (at && last && at.x === last.x && at.y === last.y) return at;
    last = at;
    await pause(200);
  }
  const shot = join(out, `web-missing-${path.replace(/[^A-Za-z0-9]+/g, '-')}.png`);
  await p.screenshot({ path: shot });
  console.log(`${path} never showed (the screen then: ${shot})`);
  return null;
}
// Taps the control at `path` once it can be reached, then gives the tap a moment to act.
async function tapUi(p, path, options = {}) {
  const at = await waitUi(p, path, options);
  if (!at) return false;
  await p.touchscreen.tap(at.x, at.y);
  await pause(500);
  return true;
}
const marks = (p) => p.evaluate(() => Object.fromEntries(
  performance.getEntriesByType('mark').filter((m) => m.name.startsWith('apetruck:'))
    .map((m) => [m.name.slice(9), m.startTime])));
const waitMark = (p, scene, ms) => p.waitForFunction((s) => performance.getEntriesByName('apetruck:' + s).length > 0,
  { timeout: ms, polling: 100 }, scene);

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
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
try {
  const page = await browser.newPage();
  await page.emulate(phone);
  // The page's requests for full screen and the landscape lock are noted (and passed on:
  // headless Chromium grants full screen and has no orientation lock).
  await page.evaluateOnNewDocument(() => {
    window.asked = [];
    const full = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...a) {
      window.asked.push('fullscreen');
      return full.apply(this, a);
    };
    if (screen.orientation && screen.orientation.lock) {
      const lock = screen.orientation.lock.bind(screen.orientation);
      screen.orientation.lock = (o) => {
        window.asked.push('lock ' + o);
        return lock(o);
      };
    }
  });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  const log = () => page.evaluate(() => window.apetruckLog.join('\n'));
  const waitLog = (re, ms) => page.waitForFunction((s) => new RegExp(s).test(window.apetruckLog.join('\n')),
    { timeout: ms, polling: 250 }, re.source);

  stage('level 1:1 by the autopilot');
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

  stage('the reload');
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

  stage('the splash and the menu');
  // The splash, then a tap anywhere opens the menu, which shows the cash kept. The first
  // touch asks for full screen, then the landscape lock, and resumes the sound (suspended
  // here first, as a browser starts it before a touch).
  await page.goto(address);
  await page.waitForFunction(() => window.apetruckStarted, { timeout: 60000 });
  // performance.now() counts from the page's opening.
  const started = await page.evaluate(() => window.apetruckStarted);
  console.log(`the game started ${Math.round(started)} ms after the page opened (data from the cache)`);
  await waitMark(page, 'Splash', 60000);
  await pause(2000);
  await page.screenshot({ path: join(out, 'web-splash.png') });
  const sound = await page.evaluate(async () => {
    await Promise.all(audioContexts.map((c) => c.suspend()));
    return audioContexts.map((c) => c.state);
  });
  check(sound.length > 0 && sound.every((s) => s === 'suspended'), `the game's sound waits for a touch (${sound})`);
  check(await tapUi(page, 'SplashCanvas/TapArea', { asIs: true }), 'the splash can be tapped');
  await waitMark(page, 'MainMenu', 30000);
  const touched = await page.evaluate(() => ({
    asked: window.asked, full: !!document.fullscreenElement,
    sound: audioContexts.map((c) => c.state),
  }));
  console.log('the first touch asked for: ' + touched.asked.join(', '));
  check(touched.asked[0] === 'fullscreen' && touched.full, 'the first touch takes the page to full screen');
  check(touched.asked.includes('lock landscape'), 'and then asks for the landscape lock');
  check(touched.sound.every((s) => s === 'running'), `the first touch resumes the sound (${touched.sound})`);
  await pause(3000);
  const menu = await page.screenshot({ path: join(out, 'web-menu.png') });
  check(colourCount(menu) > 200, `the menu is a real picture (${colourCount(menu)} colours)`);

  stage('timing the opening of the page');
  // The page's opening to the menu's first frame, the splash tapped as soon as it shows
  // (the data from the cache): a few runs, the median reported.
  const toSplash = [], toMenu = [];
  for (let run = 0; run < 5; run++) {
    await page.goto(address);
    await waitMark(page, 'Splash', 60000);
    await tapUi(page, 'SplashCanvas/TapArea', { asIs: true });
    await waitMark(page, 'MainMenu', 30000);
    const m = await marks(page);
    toSplash.push(m.Splash);
    toMenu.push(m.MainMenu);
  }
  console.log(`page open to the splash's first frame: median ${Math.round(median(toSplash))} ms ` +
    `(${toSplash.map(Math.round).join(', ')}); to the menu's first frame: median ` +
    `${Math.round(median(toMenu))} ms (${toMenu.map(Math.round).join(', ')})`);

  stage('offline');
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

  stage('through the menu into level 1:1');
  // From the splash through the menu into level 1:1 on a fresh storage, as a player goes:
  // the mode, the level, play, the garage's continue and the loading screen's; the
  // autopilot drives the level once it loads and ends the run when it is won.
  const fresh = await browser.createBrowserContext();
  const tour = await fresh.newPage();
  await tour.emulate(phone);
  tour.on('pageerror', (e) => console.log('page error: ' + e.message));
  await tour.goto(address + '?scene=Splash&level=1:1&autopilot&frames=40000');
  await waitMark(tour, 'Splash', 60000);
  const firstVisit = await marks(tour);
  const steps = ['SplashCanvas/TapArea', 'MenuCanvas/Home/ModePanel/Mode1',
    'MenuCanvas/LevelSelection/Levels/Level1', 'MenuCanvas/LevelSelection/Play',
    'MenuCanvas/VehicleSelection/Continue'];
  let tapped = 0;
  for (const step of steps) {
    if (!(await tapUi(tour, step))) break;
    tapped++;
  }
  // The loading screen offers its continue once the level is ready (unless it goes on by
  // itself).
  const inLevel = () => tour.evaluate(() => performance.getEntriesByName('apetruck:GamePlay').length > 0);
  for (const end = Date.now() + 60000; tapped === steps.length && Date.now() < end && !(await inLevel());) {
    const at = await reach(tour, 'MenuCanvas/LoadingPanel/Continue');
    if (at) await tour.touchscreen.tap(at.x, at.y);
    await pause(500);
  }
  check(tapped === steps.length && (await inLevel()),
    `fingers tap from the splash through the menu and the garage into the level (${tapped} of ${steps.length} taps)`);
  const reached = await marks(tour);
  console.log(`first visit (nothing cached): page open to the splash's first frame ` +
    `${Math.round(firstVisit.Splash)} ms, to the menu's ${Math.round(reached.MainMenu)} ms (tapped through)`);
  let tourText = '';
  try {
    await tour.waitForFunction(() => /autopilot: level 1:1 (won|lost)/.test(window.apetruckLog.join('\n')),
      { timeout: 300000, polling: 250 });
  } catch (e) { /* reported below */ }
  tourText = await tour.evaluate(() => window.apetruckLog.join('\n'));
  writeFileSync(join(out, 'web-menu-tour.log'), tourText);
  check(/autopilot: level 1:1 won/.test(tourText), 'the autopilot wins level 1:1 started from the menu');
  await pause(2000);

  stage('the reload after the tour');
  // A reload: the menu shows the cash won, the grid level 1:2 unlocked (and 1:3 still
  // locked), and the store holds the stars.
  await tour.goto(address);
  await tapUi(tour, 'SplashCanvas/TapArea', { asIs: true });
  await waitUi(tour, 'MenuCanvas/Home/ModePanel/Mode1');
  const cashShown = await tour.evaluate(() => window.apetruckText('MenuCanvas/TotalCashBox/TotalCash'));
  await tapUi(tour, 'MenuCanvas/Home/ModePanel/Mode1');
  const grid = 'MenuCanvas/LevelSelection/Levels/Level';
  await waitUi(tour, grid + '1');
  const locks = await tour.evaluate((g) => [1, 2, 3].map((n) => window.apetruckShows(g + n + '/Lock')), grid);
  const kept = (await tour.evaluate(() => window.apetruckState())).saved;
  writeFileSync(join(out, 'web-menu-tour-saved.json'), JSON.stringify(kept, null, 1));
  console.log(`after the reload: the menu shows cash ${cashShown}, locks on levels 1-3 ${locks}, saved ${JSON.stringify(kept)}`);
  check(Number(cashShown) > 0 && Number(cashShown) === kept.TotalCash, `the menu shows the cash won (${cashShown})`);
  check(!locks[0] && !locks[1] && locks[2], 'the level grid shows level 1:2 unlocked and 1:3 locked');
  check(kept.MissionMode['1'] === 2, `the store keeps level 1:2 unlocked (${kept.MissionMode['1']} levels)`);
  check(kept.MissionModeStars['1'][0] > 0, `the store keeps the stars of level 1:1 (${kept.MissionModeStars['1'][0]})`);
  await tapUi(tour, 'MenuCanvas/LevelSelection/Back');

  stage('external links');
  // The menu's external links each open one new page at their http(s) address; the page
  // the game runs in stays where it is.
  const links = [
    { name: 'privacy policy', taps: ['MenuCanvas/Home/BottomBar/Privacy', 'MenuCanvas/Privacy Policy/Dialog/Box/Yes'],
      close: ['MenuCanvas/Privacy Policy/Dialog/Box/No'] },
    { name: 'more games', taps: ['MenuCanvas/Home/BottomBar/More Games', 'MenuCanvas/MoreGames/Visit', 'MenuCanvas/More Games/Dialog/Box/Yes'],
      close: ['MenuCanvas/More Games/Dialog/Box/No', 'MenuCanvas/MoreGames/Close'] },
    { name: 'rate us', taps: ['MenuCanvas/Home/BottomBar/Rate Us'], close: [] },
  ];
  for (const link of links) {
    const before = new Set(browser.targets());
    const opened = [];
    const noteNew = (t) => { if (t.type() === 'page' && !before.has(t)) opened.push(t); };
    browser.on('targetcreated', noteNew);
    let all = true;
    for (const t of link.taps) all = (await tapUi(tour, t)) && all;
    await pause(1500);
    browser.off('targetcreated', noteNew);
    const urls = opened.map((t) => t.url());
    console.log(`${link.name}: opened ${urls.join(', ') || 'nothing'}`);
    check(all && urls.length === 1 && /^https?:\/\//.test(urls[0]), `the ${link.name} link opens one new page`);
    for (const t of opened) await (await t.page())?.close();
    await tour.bringToFront();
    for (const t of link.close) await tapUi(tour, t, { timeout: 5000 });
  }

  stage('options');
  // Options: a tap flips a switch once (music off, then on again), and tilt steering is
  // chosen for the drive below.
  await tapUi(tour, 'MenuCanvas/Home/BottomBar/Settings');
  const box = 'MenuCanvas/OptionsPanel/Box/';
  const music = [await tour.evaluate((b) => window.apetruckText(b + 'Music'), box)];
  for (let i = 0; i < 2; i++) {
    await tapUi(tour, box + 'Music');
    music.push(await tour.evaluate((b) => window.apetruckText(b + 'Music'), box));
  }
  console.log(`music switch: ${music.join(' -> ')}`);
  check(music[0] !== music[1] && music[2] === music[0], 'one tap flips an option once');
  await tapUi(tour, box + 'Tilt');
  const tiltShown = await tour.evaluate((b) => window.apetruckText(b + 'Tilt'), box);
  check(/On$/.test(tiltShown || ''), `Options shows tilt steering chosen (${tiltShown})`);
  await tapUi(tour, box + 'Back');
  await pause(2000);  // the copy to IndexedDB

  stage('drives in the sandbox');
  // In the sandbox: GO alone drives straight on, GO with > held by a second finger at once
  // turns off the line, and so does GO alone with the device tilted to the right under tilt
  // steering (the page's motion event). Each drive but the tilted one is a fresh page in a
  // fresh storage; the tilted one keeps the storage where Options chose tilt. The truck's
  // turn is its heading's change along the path it drove, read from the game while GO is
  // held.
  async function drive(fingers, { context = null, tilt = 0 } = {}) {
    const own = context === null;
    const ctx = own ? await browser.createBrowserContext() : context;
    const p = await ctx.newPage();
    await p.emulate(phone);
    await p.goto(address + '?scene=Sandbox&frames=420&dump-state=/tmp/drive.json');
    await p.waitForFunction(() => window.apetruckStarted, { timeout: 60000 });
    await pause(1500);
    const steering = await p.evaluate(() => ({ left: !!window.apetruckUi('HUD/Left'), right: !!window.apetruckUi('HUD/Right') }));
    if (tilt !== 0) {
      // Gravity as a device held in landscape and turned `tilt` g to the right reads it,
      // in the device's own axes (the page turns them with the screen).
      await p.evaluate((amount) => {
        const a = ((screen.orientation && screen.orientation.angle) || 0) * Math.PI / 180;
        const g = { x: -amount * Math.cos(a) * 9.81, y: -amount * Math.sin(a) * 9.81, z: -0.8 * 9.81 };
        window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: g }));
      }, tilt);
    }
    const cdp = await p.createCDPSession();
    const points = [];
    for (const [x, y] of fingers) {
      points.push({ x, y, id: points.length });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points.slice() });
    }
    const path = [];
    for (let i = 0; i < 12; i++) {
      await pause(250);
      const st = await p.evaluate(() => window.apetruckState());
      if (st && st.truck) path.push(st.truck.position);
    }
    if (points.length > 0) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await p.waitForFunction(() => /apetruck: \d+ frames/.test(window.apetruckLog.join('\n')),
      { timeout: 60000, polling: 250 });
    const dump = JSON.parse(await p.evaluate(() => Module.FS.readFile('/tmp/drive.json', { encoding: 'utf8' })));
    await p.close();
    if (own) await ctx.close();
    // The heading's signed change in degrees (to the right positive), summed over steps
    // of the path long enough to have a direction.
    let turn = 0, last = null, from = path[0];
    for (const q of path.slice(1)) {
      if (!from || Math.hypot(q[0] - from[0], q[2] - from[2]) < 0.5) continue;
      const heading = Math.atan2(q[0] - from[0], q[2] - from[2]) * 180 / Math.PI;
      if (last !== null) turn += ((heading - last + 540) % 360) - 180;
      last = heading;
      from = q;
    }
    return { dump, path, turn, steering };
  }
  const go = [880, 370], right = [190, 390];
  const parked = await drive([]);
  const straight = await drive([go]);
  const turned = await drive([go, right]);
  const tilted = await drive([go], { context: fresh, tilt: 0.5 });
  writeFileSync(join(out, 'web-drive.json'), JSON.stringify({ parked, straight, turned, tilted }, null, 1));
  const at = (d) => (d.dump.truck && d.dump.truck.position) || [NaN, NaN, NaN];
  const [px, , pz] = at(parked), [sx, , sz] = at(straight), [tx, , tz] = at(turned), [gx, , gz] = at(tilted);
  console.log(`truck untouched at (${px.toFixed(1)}, ${pz.toFixed(1)}), after GO alone at ` +
    `(${sx.toFixed(1)}, ${sz.toFixed(1)}), after GO and > at (${tx.toFixed(1)}, ${tz.toFixed(1)}), ` +
    `after GO tilted at (${gx.toFixed(1)}, ${gz.toFixed(1)})`);
  console.log(`heading change while GO was held: GO alone ${straight.turn.toFixed(1)} deg, GO and > ` +
    `${turned.turn.toFixed(1)} deg, GO tilted ${tilted.turn.toFixed(1)} deg`);
  check(Math.hypot(sx - px, sz - pz) > 10 && Math.abs(sx - px) < 1.5,
    'GO held by one finger drives the truck straight on');
  // Off the line: the farthest it went sideways (a tight turn can bring it round again).
  const aside = Math.max(...turned.path.map((q) => Math.abs(q[0] - px)), Math.abs(tx - px));
  check(aside > 5, `GO and > held by two fingers at once turn it off the line (${aside.toFixed(1)} m aside)`);
  check(Math.abs(straight.turn) < 3 && Math.abs(turned.turn) > 20,
    'its heading holds under GO alone and turns under GO and >');
  check(!tilted.steering.left && !tilted.steering.right && straight.steering.left && straight.steering.right,
    'under tilt steering, kept from Options, the steering buttons are hidden');
  check(Math.abs(tilted.turn) > 20 && Math.sign(tilted.turn) === Math.sign(turned.turn),
    'the device tilted to the right turns the truck as > does');
  await fresh.close();
} finally {
  await browser.close();
  server.kill();
}
stage('done');
console.log(failures === 0 ? 'browser: all checks held' : `browser: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
