// The application: find a creature or browse a category, its page (its
// description, statistics and rolls), and the encounter builder. Views are
// chosen by the address's #fragment, so that the browser's back button and
// bookmarks work; everything shown comes from the API as it is.
import * as api from './api.js';
import { card } from './card.js';
import { histogram } from './chart.js';
import { el, errorBox } from './dom.js';
import { fightAddress, fightView, keep, keptView } from './fight.js';

const view = document.getElementById('view');
const CATEGORIES = ['ＺＸ基本ルールクリーチャー', 'ＺＸ上級ルールクリーチャー', 'ＺＸ　動物誌　クリーチャー'];
const CH = ['STR', 'CON', 'SIZ', 'INT', 'POW', 'DEX', 'APP'];
const FULL = { STR: 'ＳＴＲ', CON: 'ＣＯＮ', SIZ: 'ＳＩＺ', INT: 'ＩＮＴ', POW: 'ＰＯＷ', DEX: 'ＤＥＸ', APP: 'ＡＰＰ' };

// The encounter being built, kept for the browser's tab.
const encounter = {
  groups: JSON.parse(sessionStorage.getItem('encounter') ?? '[]'),
  save() { sessionStorage.setItem('encounter', JSON.stringify(this.groups)); },
  add(ref, name, count = 1) {
    const found = this.groups.find((g) => g.ref === ref);
    if (found) found.count += count; else this.groups.push({ ref, name, count });
    this.save();
  },
};

function show(...children) {
  view.replaceChildren(...children);
}

function creatureLink(c) {
  const ref = `${c.category}:${c.id}`;
  return el('li', {},
    el('a', { href: `#/creature/${ref}` }, c.name, ' ', el('span', { class: 'ref-code' }, ref)),
    el('button', { type: 'button', class: 'secondary', onclick: (e) => { encounter.add(ref, c.name); e.target.textContent = '追加しました'; } }, '遭遇表に追加'));
}

// Search by name, with the folding of `find`, and the three categories.
function findView(params) {
  const input = el('input', { type: 'search', name: 'q', value: params.get('q') ?? '', 'aria-label': 'クリーチャー名', placeholder: '名前の一部（例：狼）' });
  const results = el('div', { 'aria-live': 'polite' });
  const form = el('form', { class: 'row', role: 'search' }, input, el('button', { type: 'submit' }, '検索'));
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    location.hash = `#/?q=${encodeURIComponent(input.value)}`;
  });
  show(el('h2', {}, 'クリーチャー検索'), form, results,
    el('h2', {}, 'カテゴリー'),
    el('div', { class: 'categories' }, CATEGORIES.map((name, k) =>
      el('a', { href: `#/category/${k + 1}` }, `${k + 1}　${name}`))));
  const q = params.get('q');
  if (q) {
    api.find(q).then((found) => {
      results.replaceChildren(found.length
        ? el('ul', { class: 'results', 'aria-label': '検索結果' }, found.map(creatureLink))
        : el('p', {}, `「${q}」を名前に持つクリーチャーはいません。`));
      results.querySelector('a')?.focus();
    }, (e) => results.replaceChildren(errorBox(e.message)));
  } else {
    input.focus();
  }
}

function categoryView(category) {
  const list = el('div', {}, el('p', {}, '読み込み中…'));
  show(el('h2', {}, `${category}　${CATEGORIES[category - 1] ?? ''}`), list);
  api.list(category).then((found) => {
    list.replaceChildren(el('ul', { class: 'results' }, found.map((c) => creatureLink({ ...c, category }))));
  }, (e) => list.replaceChildren(errorBox(e.message)));
}

// A seed field and the chaos choice, as the roll forms share them.
function rollControls(onRoll) {
  const seed = el('input', { class: 'seed', type: 'text', inputmode: 'numeric', pattern: '[0-9]*', 'aria-label': 'シード', placeholder: '自動' });
  const chaos = el('input', { type: 'checkbox', checked: true });
  const roll = el('button', { type: 'submit' }, '振る');
  const again = el('button', { type: 'button', class: 'secondary' }, 'もう一度振る');
  const form = el('form', { class: 'row' },
    el('label', {}, 'シード', seed),
    el('label', {}, chaos, '混沌の諸相を振る'),
    roll, again);
  form.addEventListener('submit', (e) => { e.preventDefault(); onRoll(seed.value.trim(), chaos.checked); });
  // Again: a fresh seed from the server, shown in the field.
  again.addEventListener('click', () => { seed.value = ''; onRoll('', chaos.checked); });
  return { form, seed, chaos };
}

function creatureView(ref) {
  const head = el('div', {}, el('p', {}, '読み込み中…'));
  const rolled = el('div', { 'aria-live': 'polite' });
  const controls = rollControls(async (seed, chaos) => {
    rolled.replaceChildren(el('p', {}, '振っています…'));
    try {
      const result = await api.roll([ref], seed, chaos, true);
      controls.seed.value = result.seed;
      rolled.replaceChildren(el('p', { class: 'muted' }, `シード ${result.seed}：数字を押すと、その値の出し方が出ます。`),
        el('div', { class: 'cards' }, result.individuals.map((ind) => card(ind, ind.index))));
    } catch (e) {
      rolled.replaceChildren(errorBox(e.message));
    }
  });
  const stats = el('div', {}, el('p', {}, '統計を計算しています…'));
  show(head, el('section', { class: 'panel', 'aria-label': '個体を振る' }, el('h3', {}, '個体を振る'), controls.form, rolled),
    el('section', { 'aria-label': '統計' }, el('h3', {}, '統計（正確な分布）'), stats));
  api.stats(ref, true).then((s) => {
    const category = CATEGORIES[s.category - 1] ?? '';
    head.replaceChildren(
      el('h2', {}, s.name),
      el('p', { class: 'muted' }, `カテゴリー：${s.category} ${category}　ID：${s.id}`),
      el('div', { class: 'row' },
        el('button', { type: 'button', class: 'secondary', onclick: (e) => { encounter.add(ref, s.name); e.target.textContent = '遭遇表に追加しました'; } }, '遭遇表に追加')),
      el('div', { class: 'desc panel' }, (s.description ?? []).map((line) => el('p', {}, line))));
    stats.replaceChildren(el('div', { class: 'charts' },
      CH.map((c) => histogram(FULL[c], s.characteristics[c])),
      histogram('ＨＰ', s.hitPoints), histogram('ＭＰ', s.magicPoints), histogram('ＦＰ', s.fatiguePoints),
      histogram('ＤＢ', s.damageBonus)));
  }, (e) => { head.replaceChildren(errorBox(e.message)); stats.replaceChildren(); });
}

// The roster as a table: one row per individual.
function rosterTable(individuals) {
  const head = ['#', '名前', 'HP', 'MP', 'FP', 'DB', 'DEX.SR'];
  return el('div', { class: 'table-box' }, el('table', { class: 'roster-table' },
    el('thead', {}, el('tr', {}, head.map((h) => el('th', { scope: 'col' }, h)), CH.map((c) => el('th', { scope: 'col', class: 'wide' }, c)))),
    el('tbody', {}, individuals.map((i) => el('tr', {},
      el('td', {}, i.index), el('td', {}, i.name), el('td', {}, i.hitPoints), el('td', {}, i.magicPoints),
      el('td', {}, i.fatiguePoints), el('td', {}, i.damageBonus), el('td', {}, i.dexStrikeRank),
      CH.map((c) => el('td', { class: 'wide' }, i.characteristics[c])))))));
}

function encounterView() {
  const groups = el('ul', { class: 'groups', 'aria-label': '遭遇表のクリーチャー' });
  const out = el('div', { 'aria-live': 'polite' });
  let last = null;
  let asTable = false;
  const drawGroups = () => {
    groups.replaceChildren(...encounter.groups.map((g, k) => {
      const count = el('input', { class: 'count', type: 'number', min: 1, max: 10000, value: g.count, 'aria-label': `${g.name}の数` });
      count.addEventListener('change', () => { g.count = Math.max(1, Math.min(10000, Number(count.value) || 1)); encounter.save(); });
      const chaos = el('input', { type: 'checkbox', checked: g.chaos !== false });
      chaos.addEventListener('change', () => { g.chaos = chaos.checked; encounter.save(); });
      return el('li', {}, el('span', { class: 'name' }, g.name, ' ', el('span', { class: 'ref-code' }, g.ref)),
        el('label', {}, '数', count),
        el('label', {}, chaos, '混沌'),
        el('button', { type: 'button', class: 'secondary', onclick: () => { encounter.groups.splice(k, 1); encounter.save(); drawGroups(); } }, '外す'));
    }));
    if (!encounter.groups.length) groups.append(el('li', {}, '下で名前を探して加えてください。'));
  };
  const q = el('input', { type: 'search', 'aria-label': '加えるクリーチャーの名前', placeholder: '名前の一部' });
  const found = el('ul', { class: 'results', 'aria-label': '加えられるクリーチャー' });
  const search = el('form', { class: 'row' }, q, el('button', { type: 'submit' }, '探す'));
  search.addEventListener('submit', async (e) => {
    e.preventDefault();
    try {
      const list = await api.find(q.value);
      found.replaceChildren(...list.map((c) => {
        const ref = `${c.category}:${c.id}`;
        return el('li', {}, el('span', {}, c.name, ' ', el('span', { class: 'ref-code' }, ref)),
          el('button', { type: 'button', onclick: () => { encounter.add(ref, c.name); drawGroups(); } }, '加える'));
      }));
      if (!list.length) found.append(el('li', {}, '見つかりません。'));
    } catch (err) {
      found.replaceChildren(el('li', {}, errorBox(err.message)));
    }
  });
  // A kind without its chaos roll carries :nochaos, as on the command line.
  const refs = () => encounter.groups.map((g) => `${g.count > 1 ? `${g.ref}x${g.count}` : g.ref}${g.chaos === false ? ':nochaos' : ''}`);
  // Keeping what was rolled: the same references and seed, in the store.
  const keepForm = () => {
    const name = el('input', { type: 'text', class: 'ref', 'aria-label': '遭遇の名前', placeholder: '遭遇の名前（例：森の狼）', maxlength: 100, required: true });
    const note = el('input', { type: 'text', class: 'ref', 'aria-label': 'メモ', placeholder: 'メモ（なくてもよい）', maxlength: 200 });
    const replace = el('input', { type: 'checkbox' });
    const said = el('div', { 'aria-live': 'polite' });
    const form = el('form', { class: 'keep', 'aria-label': '遭遇を保存' },
      el('h3', {}, '遭遇を保存'),
      el('div', { class: 'row' }, name, note),
      el('div', { class: 'row' }, el('label', {}, replace, '同じ名前のものを置き換える'), el('button', { type: 'submit' }, '保存')),
      said);
    const rolled = last;
    form.addEventListener('submit', async (e) => {
      e.preventDefault();
      try {
        await keep(name.value.trim(), note.value.trim(), rolled.refs, rolled.seed, rolled.chaos, replace.checked);
        said.replaceChildren(el('p', {}, `「${name.value.trim()}」を保存しました。`, el('a', { class: 'button-link', href: fightAddress(name.value.trim()) }, '戦闘を始める')));
        said.querySelector('a').focus();
      } catch (err) {
        said.replaceChildren(errorBox(err.message));
      }
    });
    return form;
  };
  const drawRoster = () => {
    if (!last) return;
    const params = api.rollParams(last.refs, last.seed, last.chaos);
    const toggle = el('button', { type: 'button', class: 'secondary', 'aria-pressed': String(asTable) }, asTable ? 'カードで見る' : '表で見る');
    toggle.addEventListener('click', () => { asTable = !asTable; drawRoster(); });
    const download = (format, extension, label) => el('a', { href: api.address('/api/roll', [...params, ['format', format]]), download: `bestiaron-${last.seed}.${extension}` }, label);
    out.replaceChildren(
      el('p', {}, `シード ${last.seed}：${last.individuals.length}体`),
      el('div', { class: 'row downloads' }, toggle,
        el('a', { href: api.address('/api/page', params), target: '_blank', rel: 'noopener', class: 'print' }, '印刷用ページ'),
        download('json', 'ndjson', 'JSON'), download('csv', 'csv', 'CSV'), download('markdown', 'md', 'Markdown')),
      asTable ? rosterTable(last.individuals) : el('div', { class: 'cards' }, last.individuals.map((i) => card(i, i.index))),
      keepForm());
  };
  const controls = rollControls(async (seed, chaos) => {
    if (!encounter.groups.length) { out.replaceChildren(errorBox('クリーチャーを加えてください。')); return; }
    out.replaceChildren(el('p', {}, '振っています…'));
    try {
      const rolledRefs = refs();
      const result = await api.roll(rolledRefs, seed, chaos, true);
      controls.seed.value = result.seed;
      last = { refs: rolledRefs, seed: result.seed, chaos, individuals: result.individuals };
      drawRoster();
    } catch (e) {
      out.replaceChildren(errorBox(e.message));
    }
  });
  drawGroups();
  show(el('h2', {}, '遭遇表'), groups,
    el('section', { class: 'panel', 'aria-label': 'クリーチャーを加える' }, el('h3', {}, 'クリーチャーを加える'), search, found),
    el('section', { class: 'panel', 'aria-label': '遭遇を振る' }, el('h3', {}, '振る'), controls.form, out));
}

function route() {
  const hash = location.hash.replace(/^#/, '') || '/';
  const [path, query] = hash.split('?');
  const params = new URLSearchParams(query ?? '');
  const parts = path.split('/').filter((p) => p !== '');
  if (parts[0] === 'creature' && parts[1]) creatureView(decodeURIComponent(parts[1]));
  else if (parts[0] === 'category' && /^[123]$/.test(parts[1] ?? '')) categoryView(Number(parts[1]));
  else if (parts[0] === 'encounter') encounterView();
  else if (parts[0] === 'kept') keptView(view);
  else if (parts[0] === 'fight' && parts[1]) fightView(view, decodeURIComponent(parts[1]));
  else findView(params);
}

window.addEventListener('hashchange', route);
route();
