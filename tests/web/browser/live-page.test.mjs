// The live page in a real browser against a monitor fed at 60 readings/s by the `mixed`
// scenario: the newest point is fresh, the read-outs equal the newest hourly line, and an
// event reaches the table and the chart within 2 s of its record line.
import fs from 'node:fs';
import { Site, Skip, canRun, check, fail, launchBrowser, programs, sleep, waitFor } from './harness.mjs';

if (!await canRun()) process.exit(Skip);
const site = new Site(programs());
let browser;
try {
  await site.start({ simArgs: ['--rate', '60', '--voltage', '--scenario', 'mixed'] });
  browser = await launchBrowser();
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  // Each event row stamped with the time it entered the table.
  await page.evaluateOnNewDocument(() => {
    window.__rowTimes = [];
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver(() => window.__rowTimes.push(Date.now()))
        .observe(document.querySelector('#events tbody'), { childList: true });
    });
  });
  const initialRecords = site.recordLines().length;
  await page.goto(site.url('/'), { waitUntil: 'domcontentloaded' });
  check(await page.waitForFunction(() => document.body.dataset.plottedTime, { timeout: 10000 }),
        'the chart draws readings');

  // Freshness: the age of the newest plotted point, sampled a few times.
  const ages = [];
  for (let i = 0; i < 5; i++) {
    await sleep(150);
    ages.push(await page.evaluate(() => Date.now() - Number(document.body.dataset.plottedTime) * 1000));
  }
  ages.sort((a, b) => a - b);
  console.log('newest point ages (ms): ' + ages.map(a => Math.round(a)).join(' '));
  check(ages[2] < 1000, `newest point under 1 s old (median ${Math.round(ages[2])} ms)`);

  // The read-outs against the newest hourly line, with the recorder paused so both hold still.
  const simPid = site.simProcess.pid;
  process.kill(simPid, 'SIGUSR1');
  await sleep(700);
  const files = site.hourlyFiles();
  const lines = fs.readFileSync(files[files.length - 1], 'utf8').trim().split(/\r?\n/);
  const [, f, v, d, r] = lines[lines.length - 1].split(',');
  const shown = await page.evaluate(() => ['freq', 'volts', 'delta', 'rocof'].map(id => document.getElementById(id).textContent));
  console.log('newest line ' + lines[lines.length - 1] + ', read-outs ' + shown.join(' '));
  check(Number(shown[0]) === Number(f) && Number(shown[1]) === Number(v) &&
        Number(shown[2]) === Number(d) && Number(shown[3]) === Number(r),
        'read-outs equal the newest hourly line');
  process.kill(simPid, 'SIGUSR2');

  // The first event of the tour: its record line, then the table row and the span.
  let lineSeenAt = 0;
  const recorded = await waitFor(() => {
    if (site.recordLines().length > initialRecords) { lineSeenAt = Date.now(); return true; }
    return false;
  }, 40000);
  if (!recorded) {
    fail('no event recorded within 40 s');
  } else {
    const rowAt = await waitFor(async () => {
      const times = await page.evaluate(() => window.__rowTimes.slice());
      return times.length ? times[times.length - 1] : 0;
    }, 5000);
    const spans = await page.evaluate(() => Number(document.body.dataset.spans || 0));
    console.log(`record line seen ${lineSeenAt}, row at ${rowAt} (${rowAt ? rowAt - lineSeenAt : 'never'} ms)`);
    check(rowAt && rowAt - lineSeenAt < 2000, 'the event is in the table within 2 s of its record line');
    check(spans >= 1, 'the event is drawn as a span');
    // Date, start and type as the record line has them (the numbers are shown as numbers).
    const rows = await page.evaluate(() => [...document.querySelectorAll('#events tbody tr')]
      .map(tr => [...tr.cells].map(td => td.textContent)));
    const line = site.recordLines()[initialRecords].split(',');
    const type = line.slice(5).join(',');
    check(rows.some(row => row[0] === line[0] && row[1] === line[1] && row[5] === type),
          `the table shows the recorded event (${line.join(',')})`);
  }
} catch (e) {
  fail(e.stack || String(e));
} finally {
  if (browser) await browser.close();
  await site.stop();
}
