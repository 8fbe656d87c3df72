#!/usr/bin/env python3
"""A small tool server over standard input and output for Kelvo's tests, one JSON-RPC message a
line. Options make it misbehave the ways real servers do:

  --pid-file PATH        write its process id there
  --child-pid-file PATH  start `sleep 300` and write the child's id there
  --ignore-term          ignore SIGTERM
  --garbage TEXT         print TEXT on standard output before anything else
  --exit-at-once N LINE  write LINE to standard error and exit with status N at once
  --silent               read everything, answer nothing
  --pages N              give the tool list in N pages (tools t1..tN), joined by nextCursor
  --loop-cursor          give a nextCursor that always points at the same page
  --ask-first            before answering initialize, send a ping and a sampling request and
                         check their answers
  --end-after MS N LINE  once initialized, wait MS milliseconds, write LINE to standard error
                         and exit with status N

Tools: echo (message), sleep (seconds), env (name), cancelled (the request ids it was told to
cancel, comma-separated), big (count: that many "x").
"""
import json
import os
import signal
import subprocess
import sys
import threading
import time

args = sys.argv[1:]
opts = {}
i = 0
while i < len(args):
    name = args[i]
    if name in ("--ignore-term", "--silent", "--loop-cursor", "--ask-first"):
        opts[name] = True
        i += 1
    elif name in ("--exit-at-once",):
        opts[name] = (int(args[i + 1]), args[i + 2])
        i += 3
    elif name in ("--end-after",):
        opts[name] = (int(args[i + 1]), int(args[i + 2]), args[i + 3])
        i += 4
    else:
        opts[name] = args[i + 1]
        i += 2

write_lock = threading.Lock()
cancelled = []


def send(message):
    with write_lock:
        sys.stdout.write(json.dumps(message) + "\n")
        sys.stdout.flush()


def say(line):
    sys.stderr.write(line + "\n")
    sys.stderr.flush()


if "--pid-file" in opts:
    with open(opts["--pid-file"], "w") as f:
        f.write(str(os.getpid()))
if "--child-pid-file" in opts:
    child = subprocess.Popen(["sleep", "300"])
    with open(opts["--child-pid-file"], "w") as f:
        f.write(str(child.pid))
if "--ignore-term" in opts:
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
if "--garbage" in opts:
    sys.stdout.write(opts["--garbage"] + "\n")
    sys.stdout.flush()
if "--exit-at-once" in opts:
    status, line = opts["--exit-at-once"]
    say(line)
    sys.exit(status)
say("fake tool server ready")


def tool(name):
    return {"name": name, "description": "Tool " + name,
            "inputSchema": {"type": "object", "properties": {}}}


def list_page(params):
    if "--loop-cursor" in opts:
        return {"tools": [tool("again")], "nextCursor": "same"}
    pages = int(opts.get("--pages", "1"))
    if pages == 1:
        return {"tools": [tool(n) for n in ("echo", "sleep", "env", "cancelled", "big")]}
    page = int((params or {}).get("cursor", "1"))
    result = {"tools": [tool("t%d" % page)]}
    if page < pages:
        result["nextCursor"] = str(page + 1)
    return result


def text(words, error=False):
    result = {"content": [{"type": "text", "text": words}]}
    if error:
        result["isError"] = True
    return result


def call(message):
    params = message.get("params", {})
    name = params.get("name")
    arguments = params.get("arguments", {})
    if name == "echo":
        result = text("Echo: " + arguments.get("message", ""))
    elif name == "sleep":
        time.sleep(float(arguments.get("seconds", 1)))
        result = text("slept")
    elif name == "env":
        result = text(os.environ.get(arguments.get("name", ""), "(unset)"))
    elif name == "cancelled":
        result = text(",".join(str(c) for c in cancelled))
    elif name == "big":
        result = text("x" * int(arguments.get("count", 0)))
    else:
        result = text("Tool %s not found" % name, error=True)
    send({"jsonrpc": "2.0", "id": message["id"], "result": result})


def end_later(ms, status, line):
    time.sleep(ms / 1000.0)
    say(line)
    os._exit(status)


answers = {}
waiting_initialize = None


def answer_initialize(request_id):
    result = {"protocolVersion": "2025-06-18", "capabilities": {"tools": {}},
              "serverInfo": {"name": "fake", "version": "1"}}
    if "--ask-first" in opts:
        ping = answers.get("p1")
        sampling = answers.get(77)
        if ping != {"jsonrpc": "2.0", "id": "p1", "result": {}} or sampling is None or \
                sampling.get("error", {}).get("code") != -32601:
            send({"jsonrpc": "2.0", "id": request_id,
                  "error": {"code": -1, "message": "wrong answers: %r %r" % (ping, sampling)}})
            return
    send({"jsonrpc": "2.0", "id": request_id, "result": result})


for line in sys.stdin:
    if "--silent" in opts or not line.strip():
        continue
    message = json.loads(line)
    method = message.get("method")
    if method is None:
        answers[message.get("id")] = message
        if waiting_initialize is not None and "p1" in answers and 77 in answers:
            answer_initialize(waiting_initialize)
            waiting_initialize = None
        continue
    if "id" not in message:
        if method == "notifications/cancelled":
            cancelled.append(message["params"]["requestId"])
        if method == "notifications/initialized" and "--end-after" in opts:
            threading.Thread(target=end_later, args=opts["--end-after"], daemon=True).start()
        continue
    if method == "initialize":
        if "--ask-first" in opts:
            waiting_initialize = message["id"]
            send({"jsonrpc": "2.0", "method": "notifications/message", "params": {"level": "info", "data": "hi"}})
            send({"jsonrpc": "2.0", "id": "p1", "method": "ping"})
            send({"jsonrpc": "2.0", "id": 77, "method": "sampling/createMessage", "params": {}})
        else:
            answer_initialize(message["id"])
    elif method == "tools/list":
        send({"jsonrpc": "2.0", "method": "notifications/tools/list_changed"})
        send({"jsonrpc": "2.0", "id": message["id"], "result": list_page(message.get("params"))})
    elif method == "tools/call":
        threading.Thread(target=call, args=(message,), daemon=True).start()
    else:
        send({"jsonrpc": "2.0", "id": message["id"], "error": {"code": -32601, "message": "Method not found"}})

# Closed input ends a well-behaved server; one that ignores SIGTERM lingers until it is killed.
if "--ignore-term" in opts:
    time.sleep(300)
