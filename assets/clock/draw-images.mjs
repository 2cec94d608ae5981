// Draws the page's four small PNG images with ImageMagick and writes them as data URLs
// into the style block of clock.html, which it also keeps in CRLF line ends.
//   node assets/clock/draw-images.mjs          (needs `convert` from ImageMagick)
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const pagePath = fileURLToPath(new URL('./clock.html', import.meta.url));

const pt = (x, y) => `${x.toFixed(2)},${y.toFixed(2)}`;

// Gear outline: eight teeth around a ring, with a hole in the middle.
function gearOutline(cx, cy, rIn, rOut, teeth) {
  const pts = [];
  const step = (2 * Math.PI) / teeth;
  for (let i = 0; i < teeth; i++) {
    const a = i * step;
    // each tooth: a flat top between two flanks, then the root between teeth
    for (const [da, r] of [[-0.30, rIn], [-0.18, rOut], [0.18, rOut], [0.30, rIn]]) {
      const ang = a + da * step * 1.6;
      pts.push(pt(cx + r * Math.cos(ang), cy + r * Math.sin(ang)));
    }
  }
  return pts.join(' ');
}

const images = {
  pic_set: [
    '-size', '36x36', 'xc:none',
    '-fill', 'none', '-stroke', '#666666', '-strokewidth', '2',
    '-draw', `polygon ${gearOutline(18, 18, 11.5, 15.5, 8)}`,
    '-draw', 'circle 18,18 18,23',
  ],
  iconTime: [
    '-size', '32x32', 'xc:none',
    '-fill', 'none', '-stroke', '#000000', '-strokewidth', '2.5',
    '-draw', 'circle 16,17 16,5',
    '-draw', 'line 16,17 16,10',
    '-draw', 'line 16,17 20,20',
    '-draw', 'line 13,2.5 19,2.5',
  ],
  iconTomato: [
    '-size', '32x32', 'xc:none',
    '-fill', '#F4454E', '-stroke', 'none',
    '-draw', 'ellipse 16,19 13,11 0,360',
    '-fill', '#0FAE6F',
    '-draw', 'polygon 16,6 19,10 25,9 20,12 22,16 16,13 10,16 12,12 7,9 13,10',
    '-draw', 'rectangle 15,2 17,8',
  ],
  iconCancel: [
    '-size', '32x32', 'xc:none',
    '-fill', '#262729', '-stroke', 'none',
    '-draw', 'circle 16,16 16,2',
    '-stroke', '#ffffff', '-strokewidth', '2.5',
    '-draw', 'line 11,11 21,21',
    '-draw', 'line 21,11 11,21',
  ],
};

let page = readFileSync(pagePath, 'utf8').replace(/\r?\n/g, '\r\n');
for (const [selector, args] of Object.entries(images)) {
  const png = execFileSync('convert', [...args, '-strip', '-define', 'png:exclude-chunks=date,time', 'png:-']);
  const url = 'data:image/png;base64,' + png.toString('base64');
  const rule = new RegExp(`(\\n\\.${selector} \\{[^}\\n]*?background-image: url\\()[^)]*(\\))`);
  if (!rule.test(page)) throw new Error(`no background-image rule for .${selector} in clock.html`);
  page = page.replace(rule, `$1${url}$2`);
  console.log(`.${selector}: ${png.length} bytes`);
}
writeFileSync(pagePath, page);
