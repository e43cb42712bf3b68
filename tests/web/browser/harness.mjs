// What the browser tests share: a temporary site with ondrix-sim and ondrix --headless
// serving the web view on a free loopback port, and Debian's chromium driven by
// puppeteer-core. Exit status 77 tells ctest the test was skipped (no chromium here).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const Skip = 77;

export function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
}

export function check(condition, message) {
  if (!condition) fail(message);
  else console.log('ok: ' + message);
  return condition;
}

export async function freePort() {
  return new Promise(resolve => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export const sleep = ms => new Promise(r => setTimeout(r, ms));

// Polls fn every 50 ms until it gives a truthy value or timeoutMs pass (then null).
export async function waitFor(fn, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) return null;
    await sleep(50);
  }
}

export function chromiumPath() {
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (fs.existsSync(p)) return p;
  return null;
}

export class Site {
  constructor({ ondrix, sim }) {
    this.ondrix = ondrix;
    this.sim = sim;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ondrix-web-'));
    this.data = path.join(this.dir, 'data') + '/';
    fs.mkdirSync(this.data);
    this.children = [];
  }

  async start({ simArgs = [], general = '' } = {}) {
    this.port = await freePort();
    const tty = path.join(this.dir, 'tty');
    fs.writeFileSync(path.join(this.dir, 'ondrix.ini'),
      `[General]\r\nData Directory=${this.data}\r\nCom port=${tty}\r\n${general}` +
      `[Web]\r\nEnabled=1\r\nPort=${this.port}\r\n`);
    this.simProcess = this.spawn(this.sim, ['--link', tty, ...simArgs], 'sim');
    if (!await waitFor(() => fs.existsSync(tty), 5000)) throw new Error('no simulator link');
    this.spawn(this.ondrix, ['--headless', '--ini', path.join(this.dir, 'ondrix.ini')], 'ondrix');
    const up = await waitFor(async () => {
      try { return (await fetch(this.url('/api/status'))).ok; } catch { return false; }
    }, 15000);
    if (!up) throw new Error('the monitor does not answer: ' + this.stderr('ondrix'));
  }

  spawn(program, args, name) {
    const out = fs.openSync(path.join(this.dir, name + '.err'), 'w');
    const child = spawn(program, args, { stdio: ['ignore', out, out], env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    this.children.push(child);
    return child;
  }

  stderr(name) {
    try { return fs.readFileSync(path.join(this.dir, name + '.err'), 'utf8'); } catch { return ''; }
  }

  url(p) { return `http://127.0.0.1:${this.port}${p}`; }

  files(pattern) {
    return fs.readdirSync(this.data).filter(n => pattern.test(n)).sort().map(n => this.data + n);
  }

  hourlyFiles() {
    return this.files(/^\d{6},\d{4},0,.*\.csv$/).filter(f => !/,(trigger|volt_change)\.csv$/.test(f));
  }

  recordLines() {
    const lines = [];
    for (const f of this.files(/,(trigger|volt_change)\.csv$/))
      lines.push(...fs.readFileSync(f, 'utf8').replace(/^\uFEFF/, '').split(/\r?\n/).filter(Boolean));
    return lines;
  }

  async stop() {
    for (const child of this.children.reverse()) {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await Promise.race([new Promise(r => child.once('exit', r)), sleep(8000)]);
        if (child.exitCode === null) child.kill('SIGKILL');
      }
    }
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

export async function launchBrowser() {
  const { default: puppeteer } = await import('puppeteer-core');
  // Chromium's sandbox cannot run as root (CI runs as root): only then it goes.
  const args = ['--disable-gpu', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Arguments "--ondrix PATH --sim PATH".
export function programs() {
  const a = process.argv;
  return { ondrix: a[a.indexOf('--ondrix') + 1], sim: a[a.indexOf('--sim') + 1] };
}

export async function canRun() {
  if (!chromiumPath()) { console.log('skipped: no chromium'); return false; }
  try { await import('puppeteer-core'); } catch {
    console.log('skipped: puppeteer-core not installed (scripts/install-deps.sh runs npm ci)');
    return false;
  }
  return true;
}
