#!/bin/sh
# The interactive program with a chat of about 14,000 messages (4.8 MB), in a real terminal,
# against a loopback server (kelvo_reply_home). CPU time is read from /proc.
#  1. CPU over 10 seconds while a reply arrives at 30 pieces a second (target: at most 5%).
#  2. CPU per exchange (type, send, reply, done, both saves), over ten exchanges (target: 50 ms).
#  3. Resident memory with nine such chats open in tabs, each shown once (target: at most
#     twice their text plus 30 MB; the text counted both as the files and as the bare messages).
# Needs tmux. Usage: bench/reply_cpu.sh [build folder with kelvo and kelvo_reply_home]
set -eu
build=$(realpath "${1:-build-bench}")
for program in kelvo kelvo_reply_home; do
    [ -x "$build/$program" ] || { echo "no $build/$program: build the benchmarks first (make bench)" >&2; exit 1; }
done
work=$(mktemp -d)
tm() { tmux -L kelvo-reply -f /dev/null "$@"; }
helper=
cleanup() {
    tm kill-server 2>/dev/null || true
    [ -n "$helper" ] && kill "$helper" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
percent() { awk "BEGIN {printf \"%.2f\", 100 * $1 / ($hz * $2)}"; }

# Waits up to 60 seconds for the text on the screen.
wait_for() {
    tries=600
    while ! tm capture-pane -p -J | grep -qF -- "$1"; do
        tries=$((tries - 1))
        if [ "$tries" -le 0 ]; then
            echo "gave up waiting for \"$1\"; the screen:" >&2
            tm capture-pane -p -J >&2
            exit 1
        fi
        sleep 0.1
    done
}

# A home with `$1` long chats and its server, then the program started on it.
start() {
    home="$work/home-$1"
    mkfifo "$work/hold-$1"
    "$build/kelvo_reply_home" "$home" "$1" < "$work/hold-$1" > "$work/ready-$1" &
    helper=$!
    exec 3> "$work/hold-$1"  # the helper serves until this closes
    while ! grep -q ready "$work/ready-$1" 2>/dev/null; do sleep 0.1; done
    tm new-session -d -x 120 -y 40 \
        "HOME=$home KELVO_FILE= XDG_DATA_HOME= XDG_CONFIG_HOME= LANG=C.UTF-8 exec $build/kelvo -n $home/kelvo.json"
    pid=$(tm list-panes -F '#{pane_pid}')
    wait_for "Long chat 1"
    sleep 1
}

stop() {
    tm kill-server 2>/dev/null || true
    exec 3>&-
    wait "$helper" 2>/dev/null || true
    helper=
}

start 1
text_bytes=$(awk '{print $2}' "$work/ready-1")

# 1. A slow reply: keys go to the message box, then the reply runs for a minute.
tm send-keys Enter
sleep 0.5
tm send-keys -l slow
tm send-keys Enter
wait_for "replying"
sleep 2
before=$(cpu_ticks "$pid")
sleep 10
after=$(cpu_ticks "$pid")
echo "reply at 30 pieces a second: $((after - before)) ticks in 10s at $hz ticks/s" \
     "= $(percent $((after - before)) 10)% of one core (target: at most 5%)"
tm send-keys C-c
wait_for "Stopped."
sleep 1

# 2. Ten quick exchanges.
exchanges=10
before=$(cpu_ticks "$pid")
n=1
while [ "$n" -le "$exchanges" ]; do
    tm send-keys -l "fast-$n"
    tm send-keys Enter
    wait_for "end-of-fast-$n."
    wait_for "Done in"
    n=$((n + 1))
done
sleep 1  # the last save
after=$(cpu_ticks "$pid")
echo "one exchange: $(awk "BEGIN {printf \"%.1f\", 1000 * ($after - $before) / ($hz * $exchanges)}") ms of CPU" \
     "(average of $exchanges, $((after - before)) ticks; target: at most 50 ms)"
stop

# 3. Nine long chats, opened from the Sessions page, each shown once.
start 9
tm send-keys Escape 2
sleep 0.5
i=1
while [ "$i" -le 9 ]; do
    tm send-keys 2
    sleep 0.3
    tm send-keys Enter
    sleep 1.5
    tm send-keys 2 Down
    i=$((i + 1))
done
tm send-keys 1
i=1
while [ "$i" -le 9 ]; do
    tm send-keys M-n
    sleep 0.5
    i=$((i + 1))
done
sleep 1
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
on_chat_page=$(rss_kb)
tm send-keys 5  # the Summary page reads every chat file once more, and counts the tabs
wait_for "Open in tabs"
tabs=$(tm capture-pane -p -J | grep -o 'Open in tabs *[0-9]*' | grep -o '[0-9]*$' || true)
sleep 2
after_summary=$(rss_kb)
text_kb=$((9 * text_bytes / 1024))
file_kb=$((9 * $(stat -c %s "$home/sessions/long-chat-1.json") / 1024))
echo "nine tabs (${tabs:-?} open): resident $((on_chat_page / 1024)) MB on the Chat page," \
     "$((after_summary / 1024)) MB after the Summary page (target, twice the text plus 30 MB:" \
     "$(((2 * file_kb + 30 * 1024) / 1024)) MB counting the chat files' $((file_kb / 1024)) MB," \
     "$(((2 * text_kb + 30 * 1024) / 1024)) MB counting only the $((text_kb / 1024)) MB of message text)"
stop
