'use strict';
// The live view: readings arrive over /ws in batches; the chart keeps the longest window.
(() => {
  const MaxSeconds = 600;
  let status = null;
  let windowChoice = '60';
  const xs = [], fs = [], vs = [];
  let spans = [];
  const events = [];
  let plot = null;
  let dirty = false;

  const $ = id => document.getElementById(id);

  function windowSeconds() {
    if (windowChoice === 'display') return Math.max(5, status ? status.display_window_s : 50);
    return Number(windowChoice);
  }

  function makePlot() {
    const el = $('chart');
    const opts = {
      width: el.clientWidth || 800,
      height: Math.max(220, Math.min(420, Math.round(window.innerHeight * 0.45))),
      fmtDate: Ondrix.fmtDate24,
      tzDate: ts => status && status.use_utc ? uPlot.tzDate(new Date(ts * 1e3), 'Etc/UTC') : new Date(ts * 1e3),
      scales: { x: { time: true }, hz: { auto: true }, v: { auto: true } },
      series: [
        {},
        { label: 'Frequency', scale: 'hz', stroke: '#1f4fd1', width: 1.5, value: (u, v) => v == null ? '–' : v.toFixed(3) + ' Hz' },
        { label: 'Voltage', scale: 'v', stroke: '#c0392b', width: 1, value: (u, v) => v == null ? '–' : v.toFixed(1) + ' V' },
      ],
      axes: [
        {},
        { scale: 'hz', label: 'Hz', size: 70 },
        { scale: 'v', label: 'V', side: 1, grid: { show: false }, size: 60 },
      ],
      plugins: [Ondrix.extrasPlugin(() => spans, () => Ondrix.thresholdBands(status))],
    };
    plot = new uPlot(opts, [xs, fs, vs], el);
  }

  function setReadout(id, text, alarm) {
    const el = $(id);
    el.textContent = text;
    el.parentElement.classList.toggle('alarm', !!alarm);
  }

  function showReading(r) {
    const alarms = (status && status.alarms) || {};
    setReadout('freq', r.frequency.toFixed(3), alarms.frequency);
    setReadout('delta', r.delta.toFixed(3), alarms.delta);
    setReadout('rocof', r.rocof.toFixed(4), alarms.vtroc);
    setReadout('volts', r.voltage == null ? '–' : r.voltage.toFixed(1), alarms.volts);
    document.body.dataset.lastTime = r.time;
  }

  function formatUptime(seconds) {
    const s = Math.floor(seconds);
    const d = Math.floor(s / 86400), h = Math.floor(s / 3600) % 24, m = Math.floor(s / 60) % 60;
    return (d ? d + 'd ' : '') + String(h).padStart(2, '0') + ':' + String(m).padStart(2, '0') + ':' + String(s % 60).padStart(2, '0');
  }

  function showStatus() {
    if (!status) return;
    $('site').textContent = Ondrix.siteTitle(status);
    const link = $('link');
    link.textContent = status.online ? 'Online' : 'Offline';
    link.className = 'link ' + (status.online ? 'online' : 'offline');
    $('bad').textContent = status.bad_packets;
    $('pending').textContent = status.pending_writes;
    $('dropped').textContent = status.dropped_writes;
    $('active').textContent = status.active_triggers;
    $('active').classList.toggle('alarm', status.active_triggers !== 'No active triggers');
    const alarms = status.alarms || {};
    for (const [id, key] of [['freq', 'frequency'], ['delta', 'delta'], ['rocof', 'vtroc'], ['volts', 'volts']])
      $(id).parentElement.classList.toggle('alarm', !!alarms[key]);
  }

  function tickUptime() {
    if (status && status.online && status.online_since) {
      $('uptime').textContent = formatUptime((Date.now() - Date.parse(status.online_since)) / 1000);
    } else {
      $('uptime').textContent = '–';
    }
  }

  function addEvent(event) {
    events.unshift(event);
    const tbody = $('events').tBodies[0];
    tbody.insertBefore(Ondrix.eventRow(event), tbody.firstChild);
    spans.push(Ondrix.eventSpan(event, !status || status.use_utc));
    document.body.dataset.spans = String(spans.length);
    dirty = true;
  }

  // The last minutes from the hourly files, so the chart is not empty until the window
  // fills: raw readings, or each column's minimum and maximum as two points.
  async function prefill() {
    const now = new Date();
    const utc = status.use_utc;
    const y = utc ? now.getUTCFullYear() : now.getFullYear();
    const m = (utc ? now.getUTCMonth() : now.getMonth()) + 1;
    const d = utc ? now.getUTCDate() : now.getDate();
    const midnight = (utc ? Date.UTC(y, m - 1, d) : new Date(y, m - 1, d).getTime()) / 1000;
    const to = Math.min(86400, now.getTime() / 1000 - midnight + 1);
    const from = Math.max(0, to - MaxSeconds);
    if (to <= from) return;
    const date = y + '-' + String(m).padStart(2, '0') + '-' + String(d).padStart(2, '0');
    const day = await Ondrix.getJson('/api/day?date=' + date + '&from=' + from.toFixed(3) + '&to=' + to.toFixed(3) + '&columns=2000');
    if (xs.length) return; // live readings came first: keep them alone
    if (day.raw) {
      day.t.forEach((t, i) => { xs.push(midnight + t); fs.push(day.f[i]); vs.push(day.v[i]); });
    } else {
      const width = (day.to - day.from) / day.columns;
      day.index.forEach((c, i) => {
        const x = midnight + day.from + (c + 0.5) * width;
        xs.push(x, x + width / 2);
        fs.push(day.fmin[i], day.fmax[i]);
        vs.push(day.vmin[i], day.vmax[i]);
      });
    }
    dirty = true;
  }

  function addReadings(list) {
    const after = xs.length ? xs[xs.length - 1] : -Infinity;
    list = list.filter(r => Date.parse(r.time) / 1000 > after);
    for (const r of list) {
      xs.push(Date.parse(r.time) / 1000);
      fs.push(r.frequency);
      vs.push(r.voltage == null ? null : r.voltage);
    }
    const cut = xs.length ? xs[xs.length - 1] - MaxSeconds : 0;
    let drop = 0;
    while (drop < xs.length && xs[drop] < cut) drop++;
    if (drop) { xs.splice(0, drop); fs.splice(0, drop); vs.splice(0, drop); }
    if (list.length) showReading(list[list.length - 1]);
    dirty = true;
  }

  function redraw() {
    if (dirty && plot && xs.length) {
      dirty = false;
      const last = xs[xs.length - 1];
      plot.setData([xs, fs, vs], false);
      plot.setScale('x', { min: last - windowSeconds(), max: last });
      document.body.dataset.plottedTime = String(last);
    }
    requestAnimationFrame(redraw);
  }

  function connect() {
    const ws = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws');
    ws.onmessage = m => {
      const msg = JSON.parse(m.data);
      if (msg.type === 'readings') addReadings(msg.readings);
      else if (msg.type === 'event') addEvent(msg.event);
      else if (msg.type === 'active') { if (status) status.active_triggers = msg.text; showStatus(); }
      else if (msg.type === 'status') { status = msg.status; showStatus(); dirty = true; }
    };
    ws.onclose = () => {
      $('link').textContent = 'Connection lost — retrying';
      $('link').className = 'link offline';
      setTimeout(connect, 2000);
    };
  }

  async function start() {
    $('window').addEventListener('change', e => { windowChoice = e.target.value; dirty = true; });
    try {
      status = await Ondrix.getJson('/api/status');
      showStatus();
      const today = await Ondrix.getJson('/api/events');
      for (const e of Ondrix.sortEvents(today, status.use_utc)) addEvent(e);
    } catch (e) {
      $('link').textContent = e.message;
    }
    makePlot();
    if (status) await prefill().catch(() => {});
    window.addEventListener('resize', () => plot.setSize({ width: $('chart').clientWidth, height: plot.height }));
    connect();
    setInterval(tickUptime, 1000);
    requestAnimationFrame(redraw);
  }

  document.addEventListener('DOMContentLoaded', start);
})();
