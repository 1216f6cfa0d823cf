// The desktop game's headless script driver, run as a child process and fed one command at a time, so the
// test can ask where a clip is, press where the browser was touched and take a picture at the same moment.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';

/** Milliseconds a single command may take before the driver is taken to be stuck. */
const REPLY_TIMEOUT_MS = 20000;

export class DesktopGame {
  /**
   * Starts `binary --headless --script - --size WxH --data-dir DIR`. `dataDir` is kept between runs, so a
   * second game started on it finds the first one's save.
   */
  constructor(binary, { width, height, dataDir, shotsDir }) {
    this.shotsDir = shotsDir;
    this.virtualMs = 0;
    this.events = [];
    this.errors = [];
    this.pending = null;
    this.shotCount = 0;
    this.child = spawn(binary, ['--headless', '--script', '-', '--size', `${width}x${height}`, '--data-dir', dataDir], {
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    this.stderr = '';
    this.child.stderr.on('data', (d) => (this.stderr += d));
    this.exited = new Promise((resolve) => this.child.on('exit', (code, signal) => resolve({ code, signal })));
    this.exited.then(({ code, signal }) => {
      this.pending?.reject(new Error(`the desktop game ended (status ${code ?? signal}) while it was to answer ` +
        `"${this.pending.command}": ${this.stderr.trim()}`));
      this.pending = null;
    });
    readline.createInterface({ input: this.child.stdout }).on('line', (line) => this.onLine(line));
  }

  onLine(line) {
    let j;
    try {
      j = JSON.parse(line);
    } catch {
      this.errors.push(`not JSON: ${line}`);
      return;
    }
    if (j.event) {
      this.events.push(j);
      return;
    }
    if (j.error) this.errors.push(`${j.error} (line ${j.line})`);
    const p = this.pending;
    if (!p) return;
    if (j.error) p.reject(new Error(`the desktop game refused "${p.command}": ${j.error}`));
    else if (j.reply === p.reply) p.resolve(j);
  }

  /** Sends one command; resolves with its reply when `reply` names one, else when the driver has read it. */
  send(command, reply = null) {
    if (this.pending) throw new Error(`"${command}" sent while "${this.pending.command}" waits for its answer`);
    // Commands without an answer are followed by a `get` of a field every game has, so each command is
    // known to be done (or refused) before the next one is sent.
    const answer = reply ?? 'get';
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending = null;
        reject(new Error(`the desktop game did not answer "${command}" within ${REPLY_TIMEOUT_MS} ms`));
      }, REPLY_TIMEOUT_MS);
      this.pending = {
        command,
        reply: answer,
        resolve: (j) => {
          clearTimeout(timer);
          this.pending = null;
          resolve(j);
        },
        reject: (e) => {
          clearTimeout(timer);
          this.pending = null;
          reject(e);
        },
      };
      this.child.stdin.write(reply ? `${command}\n` : `${command}\nget Ads.once\n`);
    });
  }

  /** Advances the virtual clock to `ms` since the start (never backwards). */
  async advanceTo(ms) {
    const step = Math.round(ms - this.virtualMs);
    if (step <= 0) return;
    await this.send(`wait ${step}`);
    this.virtualMs += step;
  }

  /** The value of a driver field (`Ads.NAME` or a state-store field). */
  async get(name) {
    return (await this.send(`get ${name}`, 'get')).value;
  }

  /** The screen number. */
  async screen() {
    return (await this.send('dump', 'dump')).screen;
  }

  /**
   * The bounds [x, y, w, h] in design coordinates of the clip at a dot path, or of an overlay clip
   * (`overlay.NAME.CHILD`, the adverts drawn above the game). Fails when it is absent or hidden.
   */
  async bounds(clipPath) {
    if (clipPath.startsWith('overlay.')) {
      const { overlay = [] } = await this.send('tree', 'tree');
      const names = clipPath.split('.').slice(1);
      let nodes = overlay;
      let node = null;
      for (const name of names) {
        node = nodes.find((n) => n.name === name);
        if (!node) throw new Error(`the desktop game shows no ${clipPath}`);
        nodes = node.children ?? [];
      }
      return visibleBounds(node, clipPath);
    }
    const { tree } = await this.send(`tree ${clipPath}`, 'tree');
    return visibleBounds(tree, clipPath);
  }

  async press(x, y) {
    await this.send(`press ${x} ${y}`);
  }

  async move(x, y) {
    await this.send(`move ${x} ${y}`);
  }

  async release(x, y) {
    await this.send(`release ${x} ${y}`);
  }

  async deactivate() {
    await this.send('deactivate');
  }

  /** A PNG of the view, as a buffer. */
  async screenshot() {
    const file = path.join(this.shotsDir, `desktop-${process.pid}-${this.shotCount++}.png`);
    await this.send(`screenshot ${file}`, 'screenshot');
    const png = fs.readFileSync(file);
    fs.rmSync(file);
    return png;
  }

  /** Leaves as the player would and waits for the process to end. */
  async quit() {
    if (this.child.exitCode === null) this.child.stdin.end('quit\n');
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 10000);
    const end = await this.exited;
    clearTimeout(timer);
    return end;
  }
}

function visibleBounds(node, clipPath) {
  if (!node) throw new Error(`the desktop game has no clip ${clipPath}`);
  if (!node.visible) throw new Error(`the desktop game's ${clipPath} is hidden`);
  return node.bounds;
}
