// A histogram as SVG of one value's distribution from the stats JSON
// (its pmf: [value, probability] pairs, or a name → probability object for
// the damage bonus). No chart library: bars, the mean, the ends.
import { el, svg } from './dom.js';

const W = 320, H = 140, PAD = 18;

// The values worth a bar: the tails beyond one in a thousand fold into
// the range shown under the chart.
function shownRange(pmf) {
  let low = 0, high = pmf.length - 1, acc = 0;
  while (low < high && acc + pmf[low][1] < 0.0005) acc += pmf[low++][1];
  acc = 0;
  while (high > low && acc + pmf[high][1] < 0.0005) acc += pmf[high--][1];
  return pmf.slice(low, high + 1);
}

export function histogram(title, s) {
  const categorical = !Array.isArray(s.pmf);
  const pmf = categorical ? Object.entries(s) : shownRange(s.pmf);
  const top = Math.max(...pmf.map(([, p]) => p), 1e-12);
  const step = (W - 2 * PAD) / Math.max(pmf.length, 1);
  const bars = pmf.map(([v, p], k) => {
    const h = (p / top) * (H - 2 * PAD);
    const mid = !categorical && v >= s.p5 && v <= s.p95;
    return svg('rect', { class: mid ? 'bar mid' : 'bar', x: PAD + k * step + step * 0.1, y: H - PAD - h,
      width: Math.max(step * 0.8, 0.5), height: Math.max(h, 0) },
    svg('title', {}, `${v}：${(p * 100).toFixed(2)}%`));
  });
  const parts = [...bars];
  if (categorical) {
    pmf.forEach(([v], k) => parts.push(svg('text', { class: 'axis', x: PAD + (k + 0.5) * step, y: H - 4, 'text-anchor': 'middle' }, v)));
  } else {
    const first = pmf[0][0], last = pmf[pmf.length - 1][0];
    const x = PAD + ((s.mean - first + 0.5) / (last - first + 1)) * (W - 2 * PAD);
    parts.push(svg('line', { class: 'mean', x1: x, x2: x, y1: PAD / 2, y2: H - PAD }));
    parts.push(svg('text', { class: 'axis', x: PAD, y: H - 4 }, first));
    parts.push(svg('text', { class: 'axis', x: W - PAD, y: H - 4, 'text-anchor': 'end' }, last));
  }
  const caption = categorical
    ? pmf.map(([v, p]) => `${v} ${(p * 100).toFixed(1)}%`).join('、')
    : `平均 ${s.mean.toFixed(2)}（標準偏差 ${s.sd.toFixed(2)}）中央値 ${s.median}、5〜95%：${s.p5}〜${s.p95}、範囲 ${s.min}〜${s.max}`;
  return el('figure', { class: 'chart' },
    svg('svg', { viewBox: `0 0 ${W} ${H}`, role: 'img', 'aria-label': `${title}の分布：${caption}` }, ...parts),
    el('figcaption', {}, el('b', {}, title), ' ', caption));
}
