// Reads the drawn clock's cards off a screenshot exactly: a card is the face,
// among every face it can show, that matches its pixels, the faces painted by
// the program's own code (tests/e2e/tools/card_faces.cpp). A card caught in a
// flip matches no face and reads as null.
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { buildDir } from './harness.mjs';

const run = promisify(execFile);

export const cardFacesExe = path.join(buildDir, 'tessaly_card_faces.exe');

// A Linux path as Wine's Z: drive names it.
export const winePath = (p) => `Z:${p.replace(/\//g, '\\')}`;

// Every face of a card of `size` pixels at the settings' brightness, in 24- or
// 12-hour mode: { size, hour: Map(name -> pixels), sixty: Map(name -> pixels) }.
// A name is the number and the AM/PM label ("7", "12PM", "05").
const faceSets = new Map();
export async function cardFaces(s, { size, brightness, twelveHour = false }) {
  const key = `${size}/${brightness}/${twelveHour}`;
  if (faceSets.has(key)) return faceSets.get(key);
  const file = path.join(s.dir, `faces-${size}-${brightness}-${twelveHour ? 12 : 24}.gray`);
  const r = await s.wine([cardFacesExe, 'faces', String(size), String(brightness), twelveHour ? '12' : '24',
    winePath(file)]);
  if (r.code !== 0) throw new Error(`card_faces exited with ${r.code}`);
  const data = fs.readFileSync(file);
  const set = { size, hour: new Map(), sixty: new Map() };
  const area = size * size;
  r.stdout.split(/\r?\n/).filter(Boolean).forEach((line, i) => {
    const [name, roles] = line.trim().split(' ');
    const pixels = data.subarray(i * area, (i + 1) * area);
    for (const role of roles.split(',')) set[role].set(name, pixels);
  });
  if (set.hour.size < 12 || set.sixty.size !== 60) throw new Error(`card_faces gave ${r.stdout}`);
  faceSets.set(key, set);
  return set;
}

// The green channel of a screenshot: { width, height, data } row by row.
async function greenOf(shot) {
  const { stdout } = await run('convert', [shot, '-format', '%w %h\n', '-write', 'info:-', '-channel', 'G',
    '-separate', '-depth', '8', 'gray:-'], { encoding: 'buffer', maxBuffer: 64 << 20 });
  const end = stdout.indexOf(10);
  const [width, height] = stdout.subarray(0, end).toString().split(' ').map(Number);
  return { width, height, data: stdout.subarray(end + 1) };
}

function crop(image, box) {
  const out = new Uint8Array(box.width * box.height);
  for (let y = 0; y < box.height; y++) {
    const from = (box.y + y) * image.width + box.x;
    out.set(image.data.subarray(from, from + box.width), y * box.width);
  }
  return out;
}

// The face among `candidates` whose pixels `pixels` are: the one with the
// smallest mean difference, when that is below a grey level in the mean. The
// screen shows the program's pixels unchanged, so a card at rest differs from
// its own face by nothing at all, and from any other by far more.
export function matchFace(pixels, candidates) {
  let best = null;
  let bestSum = Infinity;
  for (const [name, face] of candidates) {
    if (face.length !== pixels.length) continue;
    let sum = 0;
    for (let i = 0; i < face.length && sum < bestSum; i++) sum += Math.abs(face[i] - pixels[i]);
    if (sum < bestSum) { bestSum = sum; best = name; }
  }
  return bestSum / pixels.length < 1 ? best : null;
}

// The cards in `boxes` of a screenshot ({ x, y, width, height }; hours,
// minutes, seconds, in threes when there are several times): their names,
// null for a card that matches no face.
export async function readCards(shot, boxes, faces) {
  const image = await greenOf(shot);
  return boxes.map((box, i) => {
    if (box.width !== faces.size || box.height !== faces.size) throw new Error('card of another size');
    if (box.x + box.width > image.width || box.y + box.height > image.height) throw new Error('card off the screen');
    return matchFace(crop(image, box), i % 3 === 0 ? faces.hour : faces.sixty);
  });
}
