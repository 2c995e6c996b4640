// How each number of an individual came about, drawn from the `explain`
// member of its JSON line: a one-line sum and every fact the line gives.
import { el } from './dom.js';

const FULL = { STR: 'ＳＴＲ', CON: 'ＣＯＮ', SIZ: 'ＳＩＺ', INT: 'ＩＮＴ', POW: 'ＰＯＷ', DEX: 'ＤＥＸ', APP: 'ＡＰＰ' };
const sign = (n) => (n < 0 ? `− ${-n}` : `＋ ${n}`);

function dice(e) {
  let text = `${e.count}D${e.sides}`;
  if (e.multiplier !== 1) text += `×${e.multiplier}`;
  if (e.addend) text += e.addend > 0 ? `+${e.addend}` : `${e.addend}`;
  return text;
}

// The sum in words, for the kinds of value the explanation holds.
function summary(kind, e) {
  switch (kind) {
    case 'characteristic': {
      let s = `${dice(e)}：出目 ${e.faces.join('・')}（計 ${e.diceSum}）`;
      if (e.multiplier !== 1) s += ` ×${e.multiplier}`;
      if (e.addend) s += ` ${sign(e.addend)}`;
      if (e.chaosBonus) s += ` 混沌 ${sign(e.chaosBonus)}`;
      return `${s} ＝ ${e.value}`;
    }
    case 'magicPoints': return `ＭＰ ＝ ＰＯＷ ${e.POW} ＝ ${e.value}`;
    case 'fatiguePoints': return `ＦＰ ＝ ＳＴＲ ${e.STR} ＋ ＣＯＮ ${e.CON} ＝ ${e.value}`;
    case 'hitPoints': return `ＨＰ ＝（ＣＯＮ ${e.CON} ＋ ＳＩＺ ${e.SIZ}）÷ 2 → ${e.half} ＝ ${e.value}`;
    case 'damageBonus': return `ＳＴＲ ${e.STR} ＋ ＳＩＺ ${e.SIZ} ＝ ${e.sum} → ${e.value}`;
    case 'dexStrikeRank': return `ＤＥＸ ${e.DEX} → DEX.SR ${e.value}`;
    case 'locationHitPoints': return `ＨＰ × ${e.share} ＝ ${e.product} → ${e.hitPoints}`;
    case 'locationArmour': return `装甲 ${e.template}${e.chaos ? ` 混沌 ${sign(e.chaos)}` : ''} ＝ ${e.value}`;
    case 'categoryModifier':
      return `${e.terms.map((t) => `${FULL[t.characteristic] ?? t.characteristic} ${t.value}（${t.influence === 'primary' ? '主' : '副'}${t.subtracted ? '・減' : ''}）${sign(t.amount)}`).join(' ')} ＝ ${e.value}%`;
    case 'skill': return `${e.category} ${e.base} ＋ ${e.percent}% ＝ ${e.value}%`;
    case 'weapon': {
      if (e.rule === 'none') return `なし ＝ ${e.value}`;
      if (e.rule === 'baseStrikeRank') return `${e.term} ＋ 基本SR ${e.baseStrikeRank} ＝ ${e.value}`;
      if (e.rule === 'modifier') return `${e.term} ${sign(e.modifier)}（${e.category}）＝ ${e.value}`;
      return `${e.term} ＝ ${e.value}`;
    }
    default: return String(e.value ?? '');
  }
}

// The explanation's own names, in the sheet's words.
const NAMES = {
  count: '個数', sides: '面', addend: '加算', multiplier: '倍率', faces: '出目', diceSum: '出目の計',
  chaosBonus: '混沌', value: '値', half: '半分', halfToEven: '偶数へ丸め', sum: '計', step: '段階',
  sizStep: 'ＳＩＺ段階', dexStrikeRank: 'DEX.SR', shareClass: '割合の区分', share: '割合', product: '積',
  hitPoints: 'hp', template: 'テンプレート', chaos: '混沌', category: '技能分類', base: '基本',
  percent: '技能値', number: '番号', name: '名前', term: '項', rule: '規則', modifier: '修正',
  baseStrikeRank: '基本SR', STR: 'ＳＴＲ', CON: 'ＣＯＮ', SIZ: 'ＳＩＺ', INT: 'ＩＮＴ', POW: 'ＰＯＷ',
  DEX: 'ＤＥＸ', APP: 'ＡＰＰ',
};

function facts(e) {
  const list = el('dl');
  for (const [name, value] of Object.entries(e)) {
    if (value === null || typeof value === 'object' && !Array.isArray(value)) continue;
    const shown = Array.isArray(value) ? value.map((v) => (typeof v === 'object' ? JSON.stringify(v) : v)).join('・') : value;
    list.append(el('dt', {}, NAMES[name] ?? name), el('dd', {}, String(shown)));
  }
  return list;
}

// `label`: what the number is; `kind` and `e`: its part of the explanation.
export function explanation(label, kind, e) {
  if (!e) return [el('p', {}, `${label}：説明はありません`)];
  return [el('p', {}, el('b', {}, `${label}：`), summary(kind, e)), facts(e)];
}
