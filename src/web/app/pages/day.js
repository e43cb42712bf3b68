'use strict';
// A recorded day: min/max per pixel column from /api/day; a dragged range asks again at
// finer resolution, down to the raw readings.
(() => {
  let status = null;
  let plot = null;
  let spans = [];
  let dayStart = 0; // Unix seconds of the day's midnight in the files' time
  let date = '';
  let request = 0;

  const $ = id => document.getElementById(id);

  function todayText() {
    const now = new Date();
    const useUtc = !status || status.use_utc;
    const y = useUtc ? now.getUTCFullYear() : now.getFullYear();
    const m = (useUtc ? now.getUTCMonth() : now.getMonth()) + 1;
    const d = useUtc ? now.getUTCDate() : now.getDate();
    return y + '-' + String(m).padStart(2, '0') + '-' + String(d).padStart(2, '0');
  }

  function midnight(text) {
    const [y, m, d] = text.split('-').map(Number);
    return (!status || status.use_utc ? Date.UTC(y, m - 1, d) : new Date(y, m - 1, d).getTime()) / 1000;
  }

  function columnsWanted() {
    return Math.max(1, Math.min(2000, Math.round($('chart').clientWidth || 800)));
  }

  function toSeries(day) {
    if (day.raw) {
      const x = day.t.map(t => dayStart + t);
      return [x, day.f, day.f, day.v, day.v];
    }
    const width = (day.to - day.from) / day.columns;
    const x = day.index.map(i => dayStart + day.from + (i + 0.5) * width);
    return [x, day.fmin, day.fmax, day.vmin, day.vmax];
  }

  function makePlot(data) {
    const el = $('chart');
    if (plot) plot.destroy();
    plot = new uPlot({
      width: el.clientWidth || 800,
      height: Math.max(220, Math.min(440, Math.round(window.innerHeight * 0.5))),
      fmtDate: Ondrix.fmtDate24,
      tzDate: ts => status && status.use_utc ? uPlot.tzDate(new Date(ts * 1e3), 'Etc/UTC') : new Date(ts * 1e3),
      scales: { x: { time: true }, hz: { auto: true }, v: { auto: true } },
      series: [
        {},
        { label: 'Frequency min', scale: 'hz', stroke: '#1f4fd1', width: 1 },
        { label: 'Frequency max', scale: 'hz', stroke: '#1f4fd1', width: 1 },
        { label: 'Voltage min', scale: 'v', stroke: '#c0392b', width: 1, show: !status || status.show_voltage },
        { label: 'Voltage max', scale: 'v', stroke: '#c0392b', width: 1, show: !status || status.show_voltage },
      ],
      bands: [{ series: [2, 1], fill: 'rgba(31, 79, 209, 0.25)' }, { series: [4, 3], fill: 'rgba(192, 57, 43, 0.2)' }],
      axes: [{}, { scale: 'hz', label: 'Hz', size: 70 }, { scale: 'v', label: 'V', side: 1, grid: { show: false }, size: 60 }],
      cursor: { drag: { x: true, y: false, setScale: false } },
      hooks: {
        setSelect: [u => {
          if (u.select.width < 3) return;
          const a = u.posToVal(u.select.left, 'x') - dayStart;
          const b = u.posToVal(u.select.left + u.select.width, 'x') - dayStart;
          u.setSelect({ left: 0, width: 0 }, false);
          load(Math.max(0, a), Math.min(86400, b));
        }],
      },
      plugins: [Ondrix.extrasPlugin(() => spans, () => Ondrix.thresholdBands(status))],
    }, data, el);
  }

  async function load(from, to) {
    const mine = ++request;
    const started = performance.now();
    const query = '/api/day?date=' + date + '&from=' + from.toFixed(3) + '&to=' + to.toFixed(3) + '&columns=' + columnsWanted();
    let day;
    try {
      day = await Ondrix.getJson(query);
    } catch (e) {
      $('info').textContent = e.message;
      return;
    }
    if (mine !== request) return;
    makePlot(toSeries(day));
    plot.setScale('x', { min: dayStart + day.from, max: dayStart + day.to });
    const ms = Math.round(performance.now() - started);
    $('info').textContent = day.readings.toLocaleString() + ' readings' + (day.raw ? ' (raw)' : ', ' + day.columns + ' columns') + ' — ' + ms + ' ms';
    document.body.dataset.loadedMs = String(ms);
    document.body.dataset.loaded = query;
    if (from === 0 && to === 86400) showFiles(day.hours);
  }

  function showFiles(hours) {
    const list = $('files');
    list.textContent = '';
    for (const h of hours) {
      const hh = String(h).padStart(2, '0');
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.href = '/files/' + date + '/' + hh;
      a.textContent = date + ' ' + hh + ':00';
      li.appendChild(a);
      list.appendChild(li);
    }
    if (!hours.length) list.textContent = 'No hourly files for this day.';
  }

  async function loadEvents() {
    const tbody = $('events').tBodies[0];
    tbody.textContent = '';
    spans = [];
    try {
      const events = await Ondrix.getJson('/api/events?from=' + date + '&to=' + date);
      for (const e of Ondrix.sortEvents(events, !status || status.use_utc).reverse()) {
        tbody.appendChild(Ondrix.eventRow(e));
        spans.push(Ondrix.eventSpan(e, !status || status.use_utc));
      }
    } catch (e) {
      $('info').textContent = e.message;
    }
    if (plot) plot.redraw();
  }

  async function choose(text) {
    date = text;
    dayStart = midnight(text);
    history.replaceState(null, '', '/day#' + text);
    await Promise.all([load(0, 86400), loadEvents()]);
  }

  async function start() {
    try {
      status = await Ondrix.getJson('/api/status');
      $('site').textContent = Ondrix.siteTitle(status);
    } catch (e) {
      $('info').textContent = e.message;
    }
    const wanted = /^#(\d{4}-\d\d-\d\d)$/.exec(location.hash);
    const input = $('date');
    input.value = wanted ? wanted[1] : todayText();
    input.addEventListener('change', () => { if (input.value) choose(input.value); });
    $('reset').addEventListener('click', () => load(0, 86400));
    // A phone turned or a window resized: the chart follows the page's width.
    window.addEventListener('resize', () => { if (plot) plot.setSize({ width: $('chart').clientWidth, height: plot.height }); });
    choose(input.value);
  }

  document.addEventListener('DOMContentLoaded', start);
})();
