#!/bin/sh
# The interactive program left alone: CPU time over 10 idle seconds with the clock shown, and
# the bytes it writes to the terminal over 10 idle seconds with the clock off (should be none).
# Needs tmux. Usage: bench/idle_cpu.sh [path/to/kelvo]
set -eu
kelvo=$(realpath "${1:-build/kelvo}")
seconds=10
work=$(mktemp -d)
trap 'tmux -L kelvo-idle kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/config/kelvo"

start() {
    tmux -L kelvo-idle -f /dev/null new-session -d -x 100 -y 32 \
        "HOME=$work XDG_CONFIG_HOME=$work/config KELVO_FILE= XDG_DATA_HOME= exec $kelvo -n"
    tmux -L kelvo-idle pipe-pane -o "cat >> $work/output"
    sleep 2
    pid=$(tmux -L kelvo-idle list-panes -F '#{pane_pid}')
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Clock on (12-hour, the default).
start
before=$(cpu_ticks "$pid")
sleep "$seconds"
after=$(cpu_ticks "$pid")
hz=$(getconf CLK_TCK)
tmux -L kelvo-idle kill-server
echo "clock on: $((after - before)) ticks of CPU in ${seconds}s at $hz ticks/s" \
     "= $(awk "BEGIN {printf \"%.2f\", 100 * ($after - $before) / ($hz * $seconds)}")% of one core (target: at most 1%)"

# Clock off: after the first frame, nothing should be written while nothing changes.
printf 'clock=off\n' > "$work/config/kelvo/settings"
rm -f "$work/output"
start
size_before=$(wc -c < "$work/output")
sleep "$seconds"
size_after=$(wc -c < "$work/output")
echo "clock off: $((size_after - size_before)) bytes written in ${seconds}s idle (target: 0)"
