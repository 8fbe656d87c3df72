// The yardstick for bench/mcp_bench.cpp: the least a client can do to talk to a tool server over
// standard input and output, written straight on node's child_process. It starts the same server
// and writes the same JSON-RPC lines as Kelvo, and times each exchange itself.
//
//   node bench/mcp_reference.mjs <server entry>
//
// Commands on standard input, one a line; each is answered with the milliseconds it took:
//   start-list  start the server, initialize it, list its tools (the server is ended afterwards,
//               outside the time)
//   echo        one `echo` call to a server started once for all of them
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

const entry = process.argv[2];
const initialize = JSON.stringify({
  jsonrpc: "2.0", id: 1, method: "initialize",
  params: { protocolVersion: "2025-06-18", capabilities: {}, clientInfo: { name: "kelvo", version: "0.1.1-alpha" } },
});
const initialized = JSON.stringify({ jsonrpc: "2.0", method: "notifications/initialized" });

// A started server: lines written to it, answers waited for by id.
function startServer() {
  const child = spawn("node", [entry, "stdio"], { stdio: ["pipe", "pipe", "pipe"] });
  child.stderr.resume();
  const waiting = new Map();
  createInterface({ input: child.stdout }).on("line", (line) => {
    let message;
    try { message = JSON.parse(line); } catch { return; }
    if (message.id !== undefined && waiting.has(message.id)) {
      waiting.get(message.id)(message);
      waiting.delete(message.id);
    }
  });
  const ask = (id, text) => new Promise((resolve) => {
    waiting.set(id, resolve);
    child.stdin.write(text + "\n");
  });
  const tell = (text) => child.stdin.write(text + "\n");
  const end = () => new Promise((resolve) => {
    child.on("exit", resolve);
    child.stdin.end();
    child.kill("SIGTERM");
  });
  return { ask, tell, end };
}

async function startAndList() {
  const began = process.hrtime.bigint();
  const server = startServer();
  await server.ask(1, initialize);
  server.tell(initialized);
  const listed = await server.ask(2, JSON.stringify({ jsonrpc: "2.0", id: 2, method: "tools/list" }));
  const took = Number(process.hrtime.bigint() - began) / 1e6;
  if (!listed.result || listed.result.tools.length === 0) throw new Error("no tools");
  await server.end();
  return took;
}

let echoServer = null;
let nextId = 2;
async function echo() {
  if (echoServer === null) {
    echoServer = startServer();
    await echoServer.ask(1, initialize);
    echoServer.tell(initialized);
  }
  const id = nextId++;
  const call = JSON.stringify({
    jsonrpc: "2.0", id, method: "tools/call", params: { name: "echo", arguments: { message: "hi" } },
  });
  const began = process.hrtime.bigint();
  const answer = await echoServer.ask(id, call);
  const took = Number(process.hrtime.bigint() - began) / 1e6;
  if (answer.result.content[0].text !== "Echo: hi") throw new Error("wrong echo");
  return took;
}

const commands = createInterface({ input: process.stdin });
for await (const command of commands) {
  const took = command === "start-list" ? await startAndList() : await echo();
  process.stdout.write(took.toFixed(4) + "\n");
}
if (echoServer !== null) await echoServer.end();
