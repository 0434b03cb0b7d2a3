// The page server answers files inside its folder only, with the types the browser insists on.
import assert from 'node:assert/strict';
import fsp from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startStaticServer } from './static_server.mjs';

let base;
let server;

// A raw request, so that the path goes out exactly as written (fetch would normalise `..`).
function get(requestPath, method = 'GET') {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: requestPath, method }, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => resolve({ status: res.statusCode, type: res.headers['content-type'], length: res.headers['content-length'], body }));
    });
    req.on('error', reject);
    req.end();
  });
}

before(async () => {
  base = await fsp.mkdtemp(path.join(os.tmpdir(), 'glider-server-test-'));
  const page = path.join(base, 'page');
  await fsp.mkdir(path.join(page, 'sub'), { recursive: true });
  await fsp.writeFile(path.join(page, 'index.html'), '<p>page</p>');
  await fsp.writeFile(path.join(page, 'glider.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  await fsp.writeFile(path.join(page, 'glider.js'), 'var x;');
  await fsp.writeFile(path.join(page, 'glider.data'), Buffer.alloc(100, 7));
  await fsp.writeFile(path.join(page, 'sub', 'a b.txt'), 'spaced');
  await fsp.writeFile(path.join(base, 'secret.txt'), 'outside');
  await fsp.symlink(path.join(base, 'secret.txt'), path.join(page, 'link-out.txt'));
  await fsp.symlink(base, path.join(page, 'dir-out'));
  server = await startStaticServer(page);
});

after(async () => {
  await server?.close();
  await fsp.rm(base, { recursive: true, force: true });
});

test('files of the page come with their types', async () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html', 200, 'text/html; charset=utf-8'],
    ['/glider.wasm', 200, 'application/wasm'],
    ['/glider.js', 200, 'text/javascript; charset=utf-8'],
    ['/glider.data', 200, 'application/octet-stream'],
    ['/index.html?still=5000&mute', 200, 'text/html; charset=utf-8'],
    ['/sub/a%20b.txt', 200, 'text/plain; charset=utf-8'],
  ];
  for (const [p, status, type] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, p);
    assert.equal(r.type, type, p);
  }
  assert.equal((await get('/glider.data')).body.length, 100);
  const head = await get('/glider.data', 'HEAD');
  assert.equal(head.length, '100');
  assert.equal(head.body, '');
});

test('nothing outside the folder, no listing, no other method', async () => {
  const cases = [
    ['/../secret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/sub/..%2f..%2fsecret.txt', 404],
    ['/sub/%2e%2e/%2e%2e/secret.txt', 404],
    ['/..%5csecret.txt', 404],
    ['/link-out.txt', 404],
    ['/dir-out/secret.txt', 404],
    ['/sub', 404],
    ['/sub/', 404],
    ['/index.html%00.png', 404],
    ['/%E0%A4%A', 404],
    ['/missing.js', 404],
  ];
  for (const [p, status] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, p);
    assert.ok(!r.body.includes('outside') && !r.body.includes('a b.txt'), `${p} leaked: ${r.body}`);
  }
  assert.equal((await get('/index.html', 'POST')).status, 405);
  assert.equal((await get('/index.html', 'PUT')).status, 405);
});
