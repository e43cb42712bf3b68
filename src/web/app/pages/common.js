'use strict';
// Shared by the live and the day page: fetching, event times and the chart's extras.
const Ondrix = (() => {
  async function getJson(url) {
    const response = await fetch(url, { credentials: 'same-origin' });
    if (response.status === 401) {
      location.href = '/login';
      throw new Error('token needed');
    }
    const body = await response.json();
    if (!response.ok) throw new Error(body.error || response.statusText);
    return body;
  }

  // uPlot writes times on a 12-hour clock; the window, the hourly files and the event
  // table use a 24-hour one, so the chart's axis and legend do too.
  function fmtDate24(template) {
    return uPlot.fmtDate(template.replace('{h}{aa}', '{HH}:00').replace(/\{aa\}/g, '').replace(/\{h\}/g, '{HH}'));
  }

  // Record files stamp events "mm/dd/yy" and "hh:nn:ss", in UTC or local time as the
  // monitor's "Use UTC" says. Returns Unix seconds.
  function eventSeconds(date, time, useUtc) {
    const d = /^(\d\d)\/(\d\d)\/(\d\d)$/.exec(date || '');
    const t = /^(\d\d):(\d\d):(\d\d)$/.exec(time || '');
    if (!d || !t) return NaN;
    const parts = [2000 + Number(d[3]), Number(d[1]) - 1, Number(d[2]), Number(t[1]), Number(t[2]), Number(t[3])];
    return (useUtc ? Date.UTC(...parts) : new Date(...parts).getTime()) / 1000;
  }

  // [start, stop] of an event in Unix seconds; a stop before the start passed midnight.
  function eventSpan(event, useUtc) {
    const start = eventSeconds(event.date, event.start, useUtc);
    let stop = eventSeconds(event.date, event.stop, useUtc);
    if (stop < start) stop += 86400;
    return [start, Math.max(stop, start + 1)];
  }

  function cell(row, text) {
    const td = document.createElement('td');
    td.textContent = text == null ? '' : String(text);
    row.appendChild(td);
  }

  function eventRow(event) {
    const tr = document.createElement('tr');
    for (const key of ['date', 'start', 'stop', 'delta_f', 'slope', 'type']) cell(tr, event[key]);
    return tr;
  }

  // A uPlot plugin: shaded spans for events and bands for thresholds, drawn under the series.
  function extrasPlugin(getSpans, getBands) {
    return {
      hooks: {
        drawClear: [u => {
          const ctx = u.ctx;
          const { left, top, width, height } = u.bbox;
          ctx.save();
          ctx.beginPath();
          ctx.rect(left, top, width, height);
          ctx.clip();
          for (const band of getBands()) {
            const scale = u.scales[band.scale];
            if (!scale || scale.min == null) continue;
            const y1 = u.valToPos(band.from, band.scale, true);
            const y2 = u.valToPos(band.to, band.scale, true);
            ctx.fillStyle = band.color;
            ctx.fillRect(left, Math.min(y1, y2), width, Math.abs(y2 - y1));
          }
          ctx.fillStyle = 'rgba(255, 140, 0, 0.22)';
          for (const [a, b] of getSpans()) {
            const x1 = u.valToPos(a, 'x', true);
            const x2 = u.valToPos(b, 'x', true);
            if (x2 < left || x1 > left + width) continue;
            ctx.fillRect(x1, top, Math.max(x2 - x1, 2), height);
          }
          ctx.restore();
        }],
      },
    };
  }

  // Bands beyond the trigger thresholds: over and under, for frequency and voltage.
  function thresholdBands(status) {
    const bands = [];
    if (!status) return bands;
    const red = 'rgba(220, 30, 30, 0.10)';
    const blue = 'rgba(30, 90, 220, 0.10)';
    bands.push({ scale: 'hz', from: status.over_frequency, to: status.over_frequency + 10, color: red });
    bands.push({ scale: 'hz', from: status.under_frequency - 10, to: status.under_frequency, color: red });
    if (status.show_voltage) {
      bands.push({ scale: 'v', from: status.over_voltage, to: status.over_voltage + 1000, color: blue });
      bands.push({ scale: 'v', from: 0, to: status.under_voltage, color: blue });
    }
    return bands;
  }

  function siteTitle(status) {
    return [status.device, status.location].filter(Boolean).join(' — ') || 'Ondrix';
  }

  // Events oldest first by their start (the record files list triggers and voltage
  // changes apart).
  function sortEvents(events, useUtc) {
    return events.slice().sort((a, b) => eventSpan(a, useUtc)[0] - eventSpan(b, useUtc)[0]);
  }

  return { getJson, fmtDate24, eventSpan, eventRow, extrasPlugin, thresholdBands, siteTitle, sortEvents };
})();
