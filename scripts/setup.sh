#!/bin/sh
# Installs what building, testing and benchmarking Kelvo needs, only when it is missing.
# Usage: scripts/setup.sh [test|bench|fuzz]...
set -eu

need_cmds="g++ cmake make curl python3"
need_pkgs="libgtest-dev libgmock-dev ninja-build tmux socat openssl"
# The tool-server tests and benchmarks talk to real MCP servers, npm packages run by node.
tool_servers=""
for extra in "$@"; do
  case "$extra" in
    # The HTML export test opens pages in a headless browser, and the manual page test renders
    # doc/kelvo.1 with groff; each is skipped where its program is not found.
    test) need_pkgs="$need_pkgs chromium groff-base"; tool_servers=yes ;;
    bench) need_pkgs="$need_pkgs libbenchmark-dev nlohmann-json3-dev"; tool_servers=yes ;;
    fuzz) need_cmds="$need_cmds clang++"; need_pkgs="$need_pkgs libclang-rt-dev" ;;
    *) echo "setup: unknown extra '$extra'" >&2; exit 2 ;;
  esac
done

[ -n "$tool_servers" ] && need_cmds="$need_cmds node npm"

missing=""
for c in $need_cmds; do
  if ! command -v "$c" >/dev/null 2>&1; then
    case "$c" in
      g++) missing="$missing g++" ;;
      clang++) missing="$missing clang" ;;
      node) missing="$missing nodejs" ;;
      *) missing="$missing $c" ;;
    esac
  fi
done
for p in $need_pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "setup: installing$missing" >&2
  if [ "$(id -u)" = 0 ]; then
    SUDO=""
  elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: these packages are missing and I am not root:$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq $missing
fi

# The servers at the versions tests/mcp_servers/package-lock.json pins.
if [ -n "$tool_servers" ]; then
  servers="$(cd "$(dirname "$0")/.." && pwd)/tests/mcp_servers"
  modules="$servers/node_modules/@modelcontextprotocol"
  if [ ! -f "$modules/server-everything/package.json" ] || [ ! -f "$modules/server-filesystem/package.json" ]; then
    echo "setup: installing the MCP test servers in tests/mcp_servers" >&2
    (cd "$servers" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
