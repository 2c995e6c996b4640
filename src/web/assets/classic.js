// The classic screen: the interactive generator's own 80 × 25 screen, run by
// the server on the same session as the terminal's, drawn here as the JSON
// says and driven by the same keys (the keyboard, or the buttons for touch).
// Keys are sent in order, those pressed while one is on its way together.
import { el } from './dom.js';

const KEYS = new Set(['Enter', 'Escape', 'ArrowUp', 'ArrowDown', 'PageUp', 'PageDown']);
const screen = document.getElementById('classic-screen');
const status = document.getElementById('classic-status');
const files = document.getElementById('classic-files');
const form = document.getElementById('classic-start');
const seedLabel = document.getElementById('classic-seed');

let id = null;
let queue = [];
let sending = false;

async function call(method, path, body) {
  const response = await fetch(path, {
    method, credentials: 'same-origin',
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) {
    let message = `${response.status}`;
    try { message = JSON.parse(text).error; } catch { /* not JSON */ }
    throw new Error(message);
  }
  return text === '' ? null : JSON.parse(text);
}

function draw(view) {
  for (let i = 0; i < 8; ++i) screen.style.setProperty(`--t${i}`, view.textColours[i]);
  for (let i = 0; i < 16; ++i) screen.style.setProperty(`--p${i}`, view.palette[i]);
  screen.replaceChildren(...view.rows.map((row) => {
    const chars = Array.from(row.text);
    const cells = [];
    for (let c = 0, k = 0; c < 80; ++c) {
      if (row.marks[c] === '2') continue;
      const colour = parseInt(row.colours[c], 16);
      const graphics = parseInt(row.graphics[c], 16);
      const reverse = (colour & 8) !== 0;
      const t = colour & 7;
      const cls = reverse ? `fp${graphics} bt${t}` : `ft${t} bp${graphics}`;
      cells.push(el('span', { class: row.marks[c] === '1' ? `w ${cls}` : cls }, chars[k++]));
    }
    return el('div', { class: 'classic-row' }, cells);
  }));
  screen.dataset.id = view.id;
  screen.dataset.waits = String(view.waits);
  screen.dataset.ended = String(view.ended);
  seedLabel.textContent = `シード ${view.seed}（混沌の諸相 ${view.chaos === 'on' ? 'あり' : 'なし'}）`;
  status.textContent = view.ended ? '終了しました。「新しい画面」でもう一度始まります。'
    : view.busy ? '処理中…' : '';
  files.replaceChildren(view.files.length
    ? el('div', { class: 'classic-files' }, el('h3', {}, '印刷／保存したファイル'),
      el('ul', {}, view.files.map((f) => el('li', {}, el('a', { href: f.href, download: f.name }, f.name)))))
    : '');
  if (view.busy && !view.ended) setTimeout(refresh, 500);
}

async function refresh() {
  if (id === null) return;
  try { draw(await call('GET', `/api/classic/${id}`)); } catch (e) { status.textContent = e.message; }
}

async function pump() {
  if (sending || id === null || queue.length === 0) return;
  sending = true;
  const keys = queue.splice(0, 64);
  try {
    draw(await call('POST', `/api/classic/${id}/keys`, { keys }));
  } catch (e) {
    status.textContent = e.message;
    queue = [];
  }
  sending = false;
  pump();
}

function press(key) {
  queue.push(key);
  pump();
}

function end() {
  if (id === null) return;
  fetch(`/api/classic/${id}/end`, { method: 'POST', credentials: 'same-origin', keepalive: true }).catch(() => {});
  id = null;
}

async function start(seed, chaos) {
  end();
  queue = [];
  const body = { chaos: chaos ? 'on' : 'off' };
  if (seed !== '') body.seed = Number(seed);
  try {
    const view = await call('POST', '/api/classic', body);
    id = view.id;
    draw(view);
    screen.focus();
  } catch (e) {
    status.textContent = e.message;
  }
}

screen.addEventListener('keydown', (e) => {
  if (!KEYS.has(e.key) || e.altKey || e.ctrlKey || e.metaKey) return;
  e.preventDefault();
  press(e.key);
});
for (const button of document.querySelectorAll('.classic-keys button'))
  button.addEventListener('click', () => press(button.dataset.key));
form.addEventListener('submit', (e) => {
  e.preventDefault();
  const seed = form.elements.seed.value.trim();
  if (seed !== '' && !/^[0-9]+$/.test(seed)) { status.textContent = 'シードは 0 から 4294967295 までの整数です。'; return; }
  start(seed, form.elements.chaos.checked);
});
const zoom = document.getElementById('classic-zoom');
zoom.addEventListener('click', () => {
  const on = document.getElementById('classic-box').classList.toggle('zoomed');
  zoom.setAttribute('aria-pressed', String(on));
  screen.focus();
});
window.addEventListener('pagehide', end);
// Back from the browser's page cache: the session ended when the page left.
window.addEventListener('pageshow', (e) => {
  if (e.persisted) start(form.elements.seed.value.trim(), form.elements.chaos.checked);
});

const params = new URLSearchParams(location.search);
form.elements.seed.value = params.get('seed') ?? '';
form.elements.chaos.checked = params.get('chaos') !== 'off';
start(form.elements.seed.value, form.elements.chaos.checked);
