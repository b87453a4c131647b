// A small static file server for the browser page: GET and HEAD of the files under one folder,
// with the MIME types the page needs (application/wasm lets the browser compile while loading).
// Used by serve.sh and by the browser test.
//   node tools/web/static_server.mjs ROOT [PORT] [HOST]   (PORT 0: any free port)
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const kTypes = new Map([
  [".html", "text/html; charset=utf-8"],
  [".js", "text/javascript; charset=utf-8"],
  [".mjs", "text/javascript; charset=utf-8"],
  [".css", "text/css; charset=utf-8"],
  [".wasm", "application/wasm"],
  [".png", "image/png"],
  [".json", "application/json"],
]);

function Reply(response, code, text) {
  response.writeHead(code, { "Content-Type": "text/plain; charset=utf-8" });
  response.end(`${text}\n`);
}

// Resolves to the http.Server, listening; server.address().port is the port taken.
export function StartServer(root, port = 0, host = "127.0.0.1") {
  const base = path.resolve(root);
  const server = http.createServer(async (request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") return Reply(response, 405, "method not allowed");
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://page").pathname);
    } catch {
      return Reply(response, 400, "bad request");
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) return Reply(response, 403, "forbidden");
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      return Reply(response, 404, "not found");
    }
    if (!stat.isFile()) return Reply(response, 404, "not found");
    response.writeHead(200, {
      "Content-Type": kTypes.get(path.extname(file).toLowerCase()) ?? "application/octet-stream",
      "Content-Length": stat.size,
      // Every rebuild must show at once; the files are small and local.
      "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") return response.end();
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root, port = "8070", host = "127.0.0.1"] = process.argv.slice(2);
  if (!root) {
    console.error("usage: node static_server.mjs ROOT [PORT] [HOST]");
    process.exit(2);
  }
  StartServer(root, Number(port), host).then(
    (server) => {
      const shown = host === "127.0.0.1" ? "localhost" : host;
      console.log(`voxflight: serving ${root} at http://${shown}:${server.address().port}/ (Ctrl+C stops)`);
    },
    (error) => {
      console.error(`voxflight: cannot serve on ${host}:${port}: ${error.message}`);
      process.exit(1);
    },
  );
}
