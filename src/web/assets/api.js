// The server's API: the command line's own output over HTTP.
export async function get(path, params) {
  const query = new URLSearchParams();
  for (const [name, value] of params) query.append(name, value);
  const response = await fetch(`${path}?${query}`, { credentials: 'same-origin' });
  const text = await response.text();
  if (!response.ok) {
    let message = `${response.status}`;
    try { message = JSON.parse(text).error; } catch { /* not JSON */ }
    throw new Error(message);
  }
  return { response, text };
}

export async function find(text) {
  return JSON.parse((await get('/api/find', [['q', text]])).text);
}

export async function list(category) {
  return JSON.parse((await get('/api/list', [['category', category]])).text);
}

export async function stats(ref, chaos) {
  return JSON.parse((await get('/api/stats', [['c', ref], ['chaos', chaos ? 'on' : 'off']])).text);
}

// The individuals of an encounter, one JSON line each, and the seed the
// server used (its own pick when `seed` is empty).
export async function roll(refs, seed, chaos, explain) {
  const params = rollParams(refs, seed, chaos);
  if (explain) params.push(['explain', 'on']);
  const { response, text } = await get('/api/roll', params);
  const individuals = text.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
  return { seed: response.headers.get('X-Bestiaron-Seed'), individuals };
}

export function rollParams(refs, seed, chaos) {
  const params = refs.map((ref) => ['c', ref]);
  if (seed !== '' && seed !== null && seed !== undefined) params.push(['seed', String(seed)]);
  params.push(['chaos', chaos ? 'on' : 'off']);
  return params;
}

export function address(path, params) {
  return `${path}?${new URLSearchParams(params)}`;
}
