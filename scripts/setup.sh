#!/bin/sh
# Installs what building, testing and benchmarking Kelvo needs, only when it is missing.
# Usage: scripts/setup.sh [test|bench|fuzz]...
set -eu

need_cmds="g++ cmake make curl python3"
need_pkgs="libgtest-dev libgmock-dev ninja-build tmux socat openssl"
for extra in "$@"; do
  case "$extra" in
    # The HTML export test opens pages in a headless browser, and the manual page test renders
    # doc/kelvo.1 with groff; each is skipped where its program is not found.
    test) need_pkgs="$need_pkgs chromium groff-base" ;;
    bench) need_pkgs="$need_pkgs libbenchmark-dev nlohmann-json3-dev" ;;
    fuzz) need_cmds="$need_cmds clang++"; need_pkgs="$need_pkgs libclang-rt-dev" ;;
    *) echo "setup: unknown extra '$extra'" >&2; exit 2 ;;
  esac
done

missing=""
for c in $need_cmds; do
  if ! command -v "$c" >/dev/null 2>&1; then
    case "$c" in
      g++) missing="$missing g++" ;;
      clang++) missing="$missing clang" ;;
      *) missing="$missing $c" ;;
    esac
  fi
done
for p in $need_pkgs; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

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
