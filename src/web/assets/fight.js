// The kept encounters and the fight tracker: the list of what the store
// keeps, and a fight run on one of them. Every change is a POST of one
// `track` action (the command line's own rules); the page only draws the
// state the server computes, and polls its version so that a change made
// elsewhere (a `bestiaron track` in a terminal) shows within a second or two.
import * as api from './api.js';
import { el, errorBox } from './dom.js';

const POLL_MS = 1000;
let generation = 0;  // a view that is no longer shown stops polling

export async function post(path, params) {
  const body = new URLSearchParams();
  for (const [name, value] of params) body.append(name, value);
  const response = await fetch(path, { method: 'POST', body, credentials: 'same-origin' });
  const text = await response.text();
  if (!response.ok) {
    let message = `${response.status}`;
    try { message = JSON.parse(text).error; } catch { /* not JSON */ }
    throw new Error(message);
  }
  return text;
}

export function keep(name, note, refs, seed, chaos, replace) {
  const params = [['name', name], ...api.rollParams(refs, seed, chaos)];
  if (note) params.push(['note', note]);
  if (replace) params.push(['replace', 'on']);
  return post('/api/keep', params);
}

export function fightAddress(name) {
  return `#/fight/${encodeURIComponent(name)}`;
}

function show(view, ...children) {
  generation += 1;
  view.replaceChildren(...children);
}

export function keptView(view) {
  const list = el('div', {}, el('p', {}, '読み込み中…'));
  show(view, el('h2', {}, '保存した遭遇'), list);
  api.get('/api/encounters', []).then(({ text }) => {
    const all = JSON.parse(text);
    if (!all.length) {
      list.replaceChildren(el('p', {}, 'まだ何も保存していません。'), el('p', {}, el('a', { href: '#/encounter' }, '遭遇表で作って保存する')));
      return;
    }
    list.replaceChildren(el('ul', { class: 'results kept', 'aria-label': '保存した遭遇' }, all.map((e) => el('li', {},
      el('span', {}, el('strong', {}, e.name), ' ',
        el('span', { class: 'muted' }, `${e.creatures.map((c) => `${c.name}×${c.count}`).join('、')}　戦闘中 ${e.inTheFight}/${e.individuals}　${e.keptAt}`),
        e.note ? el('span', { class: 'muted note' }, ` ${e.note}`) : null),
      el('a', { class: 'button-link', href: fightAddress(e.name) }, '戦闘を始める')))));
  }, (e) => list.replaceChildren(errorBox(e.message)));
}

const n = (value) => String(Math.round(value * 100) / 100);
const pair = (now, rolled) => `${n(now)}/${n(rolled)}`;
// The word that names a participant in an action: a number, or a PC's label.
const who = (p) => (p.pc !== undefined ? p.pc : String(p.number));
const keyOf = (p) => (p.pc !== undefined ? `pc:${p.pc}` : `#${p.number}`);

export function fightView(view, name) {
  const mine = generation + 1;
  const status = el('p', { class: 'status', role: 'status', 'aria-live': 'polite' });
  const round = el('span', { class: 'round' });
  const fighters = el('div', { class: 'fighters' });
  const ui = { open: null, location: -1, amount: '', note: '' };
  let version = null;
  let busy = false;

  const act = async (action, words, extra = []) => {
    busy = true;
    try {
      const line = await post('/api/track', [['name', name], ['action', action], ...words.map((w) => ['a', w]), ...extra]);
      status.replaceChildren(el('span', {}, line.trim()));
      status.classList.remove('error');
      await load();
      return true;
    } catch (e) {
      status.replaceChildren(el('span', {}, e.message));
      status.classList.add('error');
      return false;
    } finally {
      busy = false;
    }
  };

  const next = el('button', { type: 'button', onclick: () => act('round', []) }, '次のラウンド');
  const undo = el('button', { type: 'button', class: 'secondary', onclick: () => act('undo', []) }, '取り消し');
  const pcLabel = el('input', { type: 'text', 'aria-label': 'ＰＣの名前', placeholder: 'ＰＣの名前', maxlength: 40, class: 'pc-label' });
  const pcRank = el('input', { type: 'number', 'aria-label': 'ＰＣのＳＲ', placeholder: 'ＳＲ', min: 0, max: 99, class: 'count' });
  const pcForm = el('form', { class: 'row' }, pcLabel, el('label', {}, 'ＳＲ', pcRank), el('button', { type: 'submit', class: 'secondary' }, 'ＰＣを加える'));
  pcForm.addEventListener('submit', async (e) => {
    e.preventDefault();
    if (await act('pc', [pcLabel.value.trim(), pcRank.value.trim()])) { pcLabel.value = ''; pcRank.value = ''; }
  });

  // The panel of actions of one participant, under its card.
  const panel = (p) => {
    const amount = el('input', { type: 'number', inputmode: 'numeric', min: 0, max: 9999, class: 'amount', 'aria-label': '数値', value: ui.amount });
    amount.addEventListener('input', () => { ui.amount = amount.value; });
    const through = el('input', { type: 'checkbox' });
    const note = el('input', { type: 'text', maxlength: 200, 'aria-label': 'メモ', placeholder: 'メモ', value: ui.note, class: 'note-text' });
    note.addEventListener('input', () => { ui.note = note.value; });
    const close = () => { ui.open = null; ui.location = -1; draw(lastState); };
    const value = () => amount.value.trim();
    const done = async (ok, focusLocation) => {
      if (!ok) return;
      ui.amount = '';
      const again = ui.location;
      if (focusLocation) { ui.open = null; ui.location = -1; }
      draw(lastState);
      const at = fighters.querySelector(`[data-key="${CSS.escape(keyOf(p))}"] ${focusLocation ? `[data-location="${again}"]` : '.amount'}`);
      at?.focus();
    };
    const form = el('form', { class: 'actions', 'aria-label': `${p.name ?? p.pc}の操作` });
    const parts = [];
    if (p.pc === undefined && ui.location >= 0) {
      const l = p.hitLocations[ui.location];
      parts.push(el('p', { class: 'picked' }, `${l.name}：hp ${pair(l.hitPoints, l.rolledHitPoints)}　ap ${n(l.armour)}`),
        el('div', { class: 'row' }, el('label', {}, '数値', amount), el('label', {}, through, '装甲を無視')),
        el('div', { class: 'row' },
          el('button', { type: 'submit' }, 'ダメージ'),
          el('button', { type: 'button', class: 'secondary', onclick: async () => done(await act('heal', [who(p), String(ui.location + 1), value()]), true) }, '回復'),
          el('button', { type: 'button', class: 'secondary', onclick: async () => done(await act('armour', [who(p), String(ui.location + 1), value()]), true) }, '装甲を設定')));
      form.addEventListener('submit', async (e) => {
        e.preventDefault();
        done(await act('hit', [who(p), String(ui.location + 1), value()], through.checked ? [['through', 'on']] : []), true);
      });
    } else if (p.pc === undefined) {
      parts.push(el('div', { class: 'row' }, el('label', {}, '数値', amount)));
      form.addEventListener('submit', (e) => e.preventDefault());
    } else {
      form.addEventListener('submit', (e) => e.preventDefault());
    }
    if (p.pc === undefined) {
      const spend = (kind, sign) => async () => {
        const v = value();
        done(await act('spend', [who(p), kind, sign < 0 && v !== '' ? `-${v}` : v]), false);
      };
      parts.push(el('div', { class: 'row' },
        el('button', { type: 'button', class: 'secondary', onclick: spend('mp', 1) }, 'ＭＰ消費'),
        el('button', { type: 'button', class: 'secondary', onclick: spend('mp', -1) }, 'ＭＰ回復'),
        el('button', { type: 'button', class: 'secondary', onclick: spend('fp', 1) }, 'ＦＰ消費'),
        el('button', { type: 'button', class: 'secondary', onclick: spend('fp', -1) }, 'ＦＰ回復')));
    }
    parts.push(el('div', { class: 'row' }, note,
      el('button', { type: 'button', class: 'secondary', onclick: async () => { const ok = await act('note', [who(p), note.value]); if (ok) ui.note = ''; done(ok, false); } }, 'メモを書く'),
      el('button', { type: 'button', class: 'secondary', onclick: close }, '閉じる')));
    // Escape closes the panel and gives the focus back to what opened it.
    form.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      const from = ui.location >= 0 ? `[data-location="${ui.location}"]` : '.open';
      close();
      fighters.querySelector(`[data-key="${CSS.escape(keyOf(p))}"] ${from}`)?.focus();
    });
    form.append(...parts);
    return form;
  };

  const fighter = (p, k) => {
    const key = keyOf(p);
    const isOpen = ui.open === key;
    const toggle = (location) => () => {
      if (isOpen && ui.location === location) { ui.open = null; ui.location = -1; } else { ui.open = key; ui.location = location; }
      draw(lastState);
      fighters.querySelector(`[data-key="${CSS.escape(key)}"] .amount, [data-key="${CSS.escape(key)}"] .note-text`)?.focus();
    };
    const outButton = el('button', { type: 'button', class: 'secondary', onclick: () => act(p.out ? 'in' : 'out', [who(p)]) }, p.out ? '復帰' : '戦闘外');
    const more = el('button', { type: 'button', class: 'secondary open', 'aria-expanded': String(isOpen && ui.location < 0), onclick: toggle(-1) }, p.pc === undefined ? 'ＭＰ／ＦＰ・メモ' : 'メモ');
    const classes = ['fighter', p.out ? 'out' : '', p.down ? 'down' : '', k === 0 && !p.out ? 'first' : ''].filter(Boolean).join(' ');
    const head = el('div', { class: 'fighter-head' },
      el('span', { class: 'sr', title: 'ストライクランク' }, `SR ${n(p.strikeRank)}`),
      el('h3', {}, p.pc !== undefined ? [p.pc, el('span', { class: 'muted' }, '（ＰＣ）')] : [el('span', { class: 'no' }, p.number), p.name]),
      p.out ? el('span', { class: 'flag' }, '戦闘外') : null,
      p.down ? el('span', { class: 'flag down' }, '倒れた') : null);
    const body = [];
    if (p.pc === undefined) {
      body.push(el('p', { class: 'points' },
        el('span', {}, 'ＨＰ ', el('b', {}, pair(p.hitPoints, p.rolledHitPoints))),
        el('span', {}, 'ＭＰ ', el('b', {}, pair(p.magicPoints, p.rolledMagicPoints))),
        el('span', {}, 'ＦＰ ', el('b', {}, pair(p.fatiguePoints, p.rolledFatiguePoints)))));
      body.push(el('div', { class: 'locations', role: 'group', 'aria-label': '身体部位' }, p.hitLocations.map((l, j) => el('button', {
        type: 'button', class: `location${l.down ? ' down' : ''}`, 'data-location': j, 'aria-expanded': String(isOpen && ui.location === j), onclick: toggle(j),
      }, el('span', { class: 'loc-name' }, l.name), el('span', { class: 'loc-hp' }, `hp ${pair(l.hitPoints, l.rolledHitPoints)}`), el('span', { class: 'loc-ap' }, `ap ${n(l.armour)}`)))));
      const where = p.lastWhere;
      body.push(el('div', { class: 'row' },
        el('button', { type: 'button', class: 'secondary', onclick: () => act('where', [who(p), 'melee']) }, '命中部位（近接）'),
        el('button', { type: 'button', class: 'secondary', onclick: () => act('where', [who(p), 'missile']) }, '命中部位（発射）'),
        where ? el('span', { class: 'where' }, `${where.missile ? '発射' : '近接'} d20=${where.d20}：${where.location >= 0 ? p.hitLocations[where.location]?.name ?? '' : 'なし'}`) : null));
    }
    if (p.notes.length) body.push(el('ul', { class: 'notes', 'aria-label': 'メモ' }, p.notes.map((t) => el('li', {}, t))));
    body.push(el('div', { class: 'row' }, more, outButton));
    if (isOpen) body.push(panel(p));
    return el('article', { class: classes, 'data-key': key }, head, ...body);
  };

  let lastState = null;
  const draw = (state) => {
    lastState = state;
    round.textContent = `ラウンド ${state.round}`;
    if (ui.open && !state.participants.some((p) => keyOf(p) === ui.open)) { ui.open = null; ui.location = -1; }
    fighters.replaceChildren(...state.participants.map(fighter));
  };

  const load = async () => {
    const { text } = await api.get('/api/fight', [['name', name]]);
    const state = JSON.parse(text);
    version = state.version;
    // A text field being typed in keeps its focus across a redraw.
    const focused = document.activeElement;
    const focusKey = focused?.closest?.('[data-key]')?.dataset.key;
    const focusClass = focused?.classList?.contains('amount') ? '.amount' : focused?.classList?.contains('note-text') ? '.note-text' : null;
    draw(state);
    if (focusKey && focusClass) fighters.querySelector(`[data-key="${CSS.escape(focusKey)}"] ${focusClass}`)?.focus();
  };

  show(view, el('h2', {}, '戦闘：', name),
    el('div', { class: 'row fight-bar' }, round, next, undo),
    status,
    el('p', { class: 'muted' }, 'ストライクランクの順。身体部位を押すと、ダメージ・回復・装甲を入れられます。'),
    fighters,
    el('section', { class: 'panel', 'aria-label': 'ＰＣ' }, el('h3', {}, 'ＰＣ（プレイヤー・キャラクター）'), pcForm));

  load().catch((e) => fighters.replaceChildren(errorBox(e.message)));
  // Changes made elsewhere: a cheap version, polled while the view is shown.
  const poll = async () => {
    if (generation !== mine || !fighters.isConnected) return;
    if (!document.hidden && !busy && version !== null) {
      try {
        const { text } = await api.get('/api/fight/version', [['name', name]]);
        if (JSON.parse(text).version !== version && !busy) await load();
      } catch (e) {
        // Forgotten or renamed elsewhere: say so; anything else, the next
        // poll tries again.
        if (/^no encounter/.test(e.message)) { status.replaceChildren(el('span', {}, e.message)); status.classList.add('error'); }
      }
    }
    if (generation === mine) setTimeout(poll, POLL_MS);
  };
  setTimeout(poll, POLL_MS);
}
