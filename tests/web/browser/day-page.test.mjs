// The day page of a generated 60/s day (5.2 million readings in 24 hourly files): it
// loads (the time is printed), and its columns, compared through /api/day, equal this
// test's own min/max reduction of the same readings.
import fs from 'node:fs';
import { Site, Skip, canRun, check, fail, launchBrowser, programs } from './harness.mjs';

if (!await canRun()) process.exit(Skip);
const site = new Site(programs());
let browser;

// 60 readings a second, frequency and voltage from a fixed pseudo-random sequence. Lines
// are put together from precomputed pieces: 5.2 million of them must not take minutes.
function generateDay(dataDir, suffix, yymmdd) {
  let seed = 12345;
  const rand = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const fText = Array.from({ length: 100 }, (_, i) => ((59950 + i) / 1000).toFixed(3));
  const vText = Array.from({ length: 40 }, (_, i) => ((1180 + i) / 10).toFixed(1));
  const msText = Array.from({ length: 60 }, (_, k) => '.' + String(Math.round(k * 1000 / 60)).padStart(3, '0') + ',');
  const two = n => String(n).padStart(2, '0');
  const times = new Float64Array(86400 * 60);
  const freqs = new Float64Array(times.length);
  const volts = new Float64Array(times.length);
  let i = 0;
  for (let h = 0; h < 24; h++) {
    const parts = [];
    for (let s = 0; s < 3600; s++) {
      const hms = two(h) + ':' + two(Math.floor(s / 60)) + ':' + two(s % 60);
      for (let k = 0; k < 60; k++) {
        const fi = Math.floor(rand() * 100), vi = Math.floor(rand() * 40);
        parts.push(hms + msText[k] + fText[fi] + ',' + vText[vi] + ',0.001,0.0001\r\n');
        times[i] = h * 3600 + s + Math.round(k * 1000 / 60) / 1000;
        freqs[i] = Number(fText[fi]); volts[i] = Number(vText[vi]); i++;
      }
    }
    fs.writeFileSync(`${dataDir}${yymmdd},${two(h)}00,${suffix}.csv`, parts.join(''));
  }
  return { times, freqs, volts };
}

function reduce(day, from, to, columns) {
  const cols = new Map();
  for (let i = 0; i < day.times.length; i++) {
    const t = day.times[i];
    if (t < from || t >= to) continue;
    const c = Math.min(columns - 1, Math.floor((t - from) / (to - from) * columns));
    const e = cols.get(c);
    if (!e) cols.set(c, [day.freqs[i], day.freqs[i], day.volts[i], day.volts[i]]);
    else {
      e[0] = Math.min(e[0], day.freqs[i]); e[1] = Math.max(e[1], day.freqs[i]);
      e[2] = Math.min(e[2], day.volts[i]); e[3] = Math.max(e[3], day.volts[i]);
    }
  }
  return [...cols.entries()].sort((a, b) => a[0] - b[0]);
}

try {
  await site.start({ simArgs: ['--rate', '6'] });
  const started = Date.now();
  const day = generateDay(site.data, '0,Vavuvava,Ondrix #1,ACME', '250309');
  console.log(`generated ${day.times.length} readings in ${Date.now() - started} ms`);

  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const opened = Date.now();
  await page.goto(site.url('/day#2025-03-09'), { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => document.body.dataset.loaded, { timeout: 25000 });
  const pageMs = Date.now() - opened;
  const query = await page.evaluate(() => document.body.dataset.loaded);
  const loadedMs = await page.evaluate(() => Number(document.body.dataset.loadedMs));
  console.log(`day page: ${query} answered and drawn in ${loadedMs} ms (page open to drawn ${pageMs} ms)`);
  check(true, 'the day page loads');
  // Opened again in the running browser: what a user waits once the browser is up.
  await page.goto('about:blank');
  const reopened = Date.now();
  await page.goto(site.url('/day#2025-03-09'), { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => document.body.dataset.loaded, { timeout: 25000 });
  const againMs = await page.evaluate(() => Number(document.body.dataset.loadedMs));
  console.log(`day page again: answered and drawn in ${againMs} ms (page open to drawn ${Date.now() - reopened} ms)`);

  const answer = await (await fetch(site.url(query))).json();
  const mine = reduce(day, answer.from, answer.to, answer.columns);
  check(answer.readings === day.times.length, `all ${day.times.length} readings counted`);
  let same = answer.index.length === mine.length;
  for (let k = 0; same && k < mine.length; k++) {
    const [c, [fmin, fmax, vmin, vmax]] = mine[k];
    same = answer.index[k] === c && answer.fmin[k] === fmin && answer.fmax[k] === fmax &&
           answer.vmin[k] === vmin && answer.vmax[k] === vmax;
    if (!same) console.log('column', k, 'differs', answer.index[k], c, answer.fmin[k], fmin, answer.fmax[k], fmax);
  }
  check(same, `the page's ${answer.columns} columns equal the test's own min/max reduction`);

  const links = await page.evaluate(() => [...document.querySelectorAll('#files a')].map(a => a.getAttribute('href')));
  check(links.length === 24 && links[0] === '/files/2025-03-09/00', 'a download link per hourly file');
  const file = await fetch(site.url(links[7]));
  check(file.ok && (await file.text()).startsWith('07:00:00.000,'), 'a link downloads its hourly file');

  // A zoom into one minute asks again and gets the raw readings.
  const zoom = await (await fetch(site.url('/api/day?date=2025-03-09&from=3600&to=3610&columns=1200'))).json();
  check(zoom.raw && zoom.t.length === 600 && zoom.f[0] === day.freqs[3600 * 60],
        'a narrow range comes back as raw readings');
} catch (e) {
  fail(e.stack || String(e));
} finally {
  if (browser) await browser.close();
  await site.stop();
}
