// An individual as a card like the printable page's, from its JSON line;
// with its explanation (roll explain=on) every number is a button that
// shows how it came about.
import { el } from './dom.js';
import { explanation } from './explain.js';

const CH = ['STR', 'CON', 'SIZ', 'INT', 'POW', 'DEX', 'APP'];
const FULL = { STR: 'ＳＴＲ', CON: 'ＣＯＮ', SIZ: 'ＳＩＺ', INT: 'ＩＮＴ', POW: 'ＰＯＷ', DEX: 'ＤＥＸ', APP: 'ＡＰＰ' };

export function card(ind, number) {
  const box = el('div', { class: 'explain', role: 'status', 'aria-live': 'polite' });
  const ex = ind.explain;
  let open = null;
  const num = (value, label, kind, e, suffix = '') => {
    if (!ex) return `${value}${suffix}`;
    const button = el('button', { class: 'num', type: 'button', 'aria-expanded': 'false', title: `${label}の説明` }, `${value}${suffix}`);
    button.addEventListener('click', () => {
      if (open) open.setAttribute('aria-expanded', 'false');
      if (open === button) { open = null; box.replaceChildren(); return; }
      open = button;
      button.setAttribute('aria-expanded', 'true');
      box.replaceChildren(...explanation(label, kind, e));
    });
    return button;
  };

  const side = [
    ['移動１', ind.move?.[0] ?? '', null],
    ['移動２', ind.move?.[1] ?? '', null],
    ['ＭＰ．', ind.magicPoints, ['magicPoints', ex?.magicPoints]],
    ['ＦＰ．', ind.fatiguePoints, ['fatiguePoints', ex?.fatiguePoints]],
    ['ＨＰ．', ind.hitPoints, ['hitPoints', ex?.hitPoints]],
    ['DEX.SR', ind.dexStrikeRank, ['dexStrikeRank', ex?.dexStrikeRank]],
    ['ＤＢ', ind.damageBonus, ['damageBonus', ex?.damageBonus]],
  ];
  const ch = el('table', { class: 'ch' }, el('tbody', {}, CH.map((c, k) => {
    const [label, value, how] = side[k];
    return el('tr', {},
      el('th', { scope: 'row' }, FULL[c]),
      el('td', {}, num(ind.characteristics[c], FULL[c], 'characteristic', ex?.characteristics?.[c])),
      el('th', { scope: 'row' }, label),
      el('td', { class: how ? '' : 't' }, how ? num(value, label, how[0], how[1]) : value));
  })));

  const loc = el('table', { class: 'loc' },
    el('thead', {}, el('tr', {}, ['身体部位', '近接', '発射', 'ap', 'hp'].map((h) => el('th', { scope: 'col' }, h)))),
    el('tbody', {}, ind.hitLocations.map((l, k) => el('tr', {},
      el('th', { scope: 'row' }, l.name),
      el('td', { class: 't' }, l.melee),
      el('td', { class: 't' }, l.missile),
      el('td', {}, num(l.armour, `${l.name} ap`, 'locationArmour', ex?.hitLocations?.[k]?.armour)),
      el('td', {}, num(l.hitPoints, `${l.name} hp`, 'locationHitPoints', ex?.hitLocations?.[k]))))));

  const skillRows = [];
  for (let k = 0; k < ind.skills.length; k += 2) {
    const pair = ind.skills.slice(k, k + 2);
    skillRows.push(el('tr', {}, pair.map((s, j) => [
      el('th', { scope: 'row' }, s.name),
      el('td', {}, num(s.value, s.name, 'skill', ex?.skills?.[k + j], '%'))])));
  }
  const sk = el('table', { class: 'sk' },
    el('thead', {}, el('tr', {}, el('th', { colspan: 4, scope: 'col' }, '技能'))),
    el('tbody', {}, skillRows));

  const wp = el('table', { class: 'wp' },
    el('thead', {}, el('tr', {}, ['武器', 'SR', 'a%', 'p%', 'ap', 'damage'].map((h) => el('th', { scope: 'col' }, h)))),
    el('tbody', {}, ind.weapons.map((w, k) => {
      const e = ex?.weapons?.[k];
      return el('tr', {},
        el('td', { class: 't' }, w.name),
        el('td', {}, num(w.strikeRank, `${w.name} SR`, 'weapon', e?.strikeRank)),
        el('td', {}, num(w.attack, `${w.name} a%`, 'weapon', e?.attack)),
        el('td', {}, num(w.parry, `${w.name} p%`, 'weapon', e?.parry)),
        el('td', {}, num(w.armour, `${w.name} ap`, 'weapon', e?.armour)),
        el('td', { class: 't' }, w.damage));
    })));

  const cm = el('table', { class: 'cm' },
    el('thead', {}, el('tr', {}, ind.categoryModifiers.map((m) => el('th', { scope: 'col' }, m.name)))),
    el('tbody', {}, el('tr', {}, ind.categoryModifiers.map((m, k) =>
      el('td', {}, num(m.value, m.name, 'categoryModifier', ex?.categoryModifiers?.[k], '%'))))));

  const lines = ind.chaos?.lines ?? [];
  return el('article', { class: 'card', 'aria-label': `${number} ${ind.name}` },
    el('h3', {}, el('span', { class: 'no' }, number), ind.name),
    el('div', { class: 'body' }, ch, loc, el('div', { class: 'col' }, sk, wp, cm)),
    el('p', { class: 'chaos' }, el('b', {}, '混沌の諸相：'), lines.length ? lines.join('、') : 'なし'),
    box);
}
