// A small static server for the page: the built site folder, with the types browsers insist on
// for WebAssembly. Serves one folder only; paths that leave it are refused.
//   node serve.mjs SITE_FOLDER [--host ADDRESS] [--port N]
import { createServer } from "node:http";
import { createReadStream, statSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
};

// `files` maps further addresses to files outside the folder (tests add a table bundle).
export function startServer(root, { host = "127.0.0.1", port = 0, files = {} } = {}) {
  const base = resolve(root);
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (path.endsWith("/")) path += "index.html";
    const mapped = Object.hasOwn(files, path);
    const file = mapped ? files[path] : normalize(join(base, path));
    let size = -1;
    try {
      if (mapped || file.startsWith(base + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch { size = -1; }
    if (size < 0) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("not found\n");
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                              "Content-Length": size, "Cache-Control": "no-cache" });
    createReadStream(file).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  const root = args[0];
  if (!root || root.startsWith("--")) {
    console.error("usage: serve.mjs SITE_FOLDER [--host ADDRESS] [--port N]");
    process.exit(2);
  }
  const host = option("--host", "127.0.0.1");
  const server = await startServer(root, { host, port: Number(option("--port", "8080")) });
  const shown = host === "0.0.0.0" ? "<this machine's address>" : host;
  console.log(`flipride: the game is at http://${shown}:${server.address().port}/ (Ctrl+C stops)`);
}
