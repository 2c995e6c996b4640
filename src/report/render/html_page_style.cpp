// The page is black on white. The old screen's colours are accents only,
// dark enough to print as grey: its green background for frames and
// headings, its yellow headings as a dark gold. No background fills, which
// browsers leave out of print by default.
#include "report/render/html_page_style.h"

namespace bestiaron {

// Styles the page through the class names that HtmlPageRenderer writes, so a class renamed there
// must change here too. beginRoll copies the text unescaped into the style element, so it must not
// contain that element's closing tag. On screen .lead is display:contents, which makes its header
// and first card grid items of .cards, the header spanning all columns. The inner min(100%,36rem)
// keeps a column from overflowing a narrower page; at 16px per rem, the 80rem body leaves 1256px,
// enough for two 576px columns and their 10px gap, not three. The print block must stay last: its
// selectors win over equal ones by order alone.
const std::string_view kHtmlPageStyle = R"css(
:root{color-scheme:light;--green:#005500;--gold:#7a5c00;
font-family:"Hiragino Kaku Gothic ProN","Hiragino Sans","Yu Gothic Medium","Yu Gothic",YuGothic,
Meiryo,"Noto Sans CJK JP","Noto Sans JP","Source Han Sans JP",IPAexGothic,IPAGothic,"IPAPGothic",
"VL PGothic","VL Gothic",TakaoPGothic,sans-serif}
*{box-sizing:border-box}
html{color:#000;background:#fff;line-height:1.35;-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0 auto;padding:12px;max-width:80rem;overflow-wrap:anywhere}
h1,h2,h3,p{margin:0}
.roll{margin-bottom:12px;font-size:.85rem}
.roll h1{font-size:1rem;color:var(--green)}
code{font-family:"Noto Sans Mono CJK JP","Osaka-Mono","MS Gothic",IPAGothic,monospace;font-size:.95em}
.kind{margin-bottom:16px}
.lead{display:contents}
.lead>header{grid-column:1/-1;border-bottom:2px solid var(--green);padding-bottom:4px}
.kind h2{font-size:1.25rem}
.facts{font-size:.85rem;color:var(--gold)}
.desc{font-size:.85rem;margin-top:4px}
.cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,36rem),1fr));gap:10px}
.card{border:1px solid #555;border-radius:4px;padding:5px 8px 6px;break-inside:avoid;
page-break-inside:avoid}
.card h3{font-size:1rem;border-left:6px solid var(--green);padding-left:6px;margin-bottom:4px}
.no{display:inline-block;min-width:2.2em;margin-right:.5em;padding:0 .3em;border:1px solid var(--green);
border-radius:3px;text-align:center;font-size:.85em;color:var(--green)}
.body{display:flex;flex-wrap:wrap;gap:4px 14px;align-items:flex-start}
td.tk{text-align:left;white-space:normal;max-width:11.5em;line-height:1.1}
.pts{font-size:.8rem;margin-top:3px;display:flex;flex-wrap:wrap;gap:0 1.2em}
.pts b{font-weight:normal;color:var(--green)}
.fill{display:inline-block;width:6em;height:.9em;border-bottom:1px solid #000;vertical-align:baseline}
.col{display:flex;flex-direction:column;gap:4px}
table{border-collapse:collapse;font-size:.8rem}
th,td{padding:0 3px;text-align:right;white-space:nowrap;vertical-align:top}
th{font-weight:normal;text-align:left}
thead th{color:var(--gold);border-bottom:1px solid #888}
tbody th{color:#333}
td.t{text-align:left;white-space:normal}
.ch td{min-width:2.2em;font-weight:bold}
.ch th+td+th{padding-left:.8em}
.wp th:first-child,.wp td.t{max-width:12em;white-space:normal}
.cm{width:auto}
.cm th{text-align:right}
.chaos{font-size:.8rem;margin-top:3px}
.chaos b{font-weight:normal;color:var(--green)}
@page{size:A4;margin:10mm 10mm 12mm}
@media print{
html{font-size:10pt;line-height:1.25}
body{padding:0;max-width:none}
.cards{display:block}
.lead{display:block;break-inside:avoid;page-break-inside:avoid}
.lead>header{margin-bottom:8px}
.card{margin-bottom:3mm}
.body{gap:3px 12px}
.body .col{flex:1 1 24em;flex-direction:row;flex-wrap:wrap;gap:3px 12px;align-items:flex-start}
.col .cm{flex-basis:100%}
}
)css";

}  // namespace bestiaron
