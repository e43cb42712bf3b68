#!/usr/bin/env bash
# Figures for the web view, on this machine:
#  1. the monitor's CPU at 60 readings/s with no WebSocket client, then with 20
#     (--rounds alternates the two cases that many times and averages them, since one
#     window on a shared machine is noisy);
#  2. the resident memory each client adds;
#  3. /api/day of a generated 60/s day at 2000 columns (warm files), beside
#     `ondrix-stats --process-day` on the same day (left out with --cpu-only).
# Usage: scripts/measure-web.sh [--seconds N] [--rounds N] [--cpu-only] [BUILD_DIR]
# (defaults: 30 s windows, 1 round, build). Needs python3, bc and curl.
set -euo pipefail
seconds=30
rounds=1
cpu_only=0
while [ $# -gt 0 ]; do
    case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cpu-only) cpu_only=1; shift ;;
    -*) echo "measure-web.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
build="$(cd "${1:-build}" && pwd)"
bin="$build/bin"
work="$(mktemp -d)"
port=$((20000 + RANDOM % 20000))
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data" "$work/stats"

cat >"$work/ondrix.ini" <<INI
[General]
Data Directory=$work/data/
Com port=$work/tty
[Web]
Enabled=1
Port=$port
Max Clients=64
INI

"$bin/ondrix-sim" --link "$work/tty" --rate 60 --voltage >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/tty" ] && break; sleep 0.1; done
"$bin/ondrix" --headless --ini "$work/ondrix.ini" >/dev/null 2>"$work/ondrix.err" &
monitor=$!
pids+=($monitor)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/health" >/dev/null && break; sleep 0.2; done

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
web_clients() { curl -s "http://127.0.0.1:$port/metrics" | awk '/^ondrix_web_clients / {print $2}'; }
hz=$(getconf CLK_TCK)

cpu_ticks() { # the monitor's CPU ticks over $seconds
    local a b
    a=$(ticks "$monitor"); sleep "$seconds"; b=$(ticks "$monitor")
    echo $((b - a))
}
share() { echo "scale=2; 100 * $1 / $hz / ($seconds * $rounds)" | bc; }
per_minute() { echo "scale=2; 60 * $1 / $hz / ($seconds * $rounds)" | bc; }

# Clients that read everything they are sent, as many as asked for.
start_clients() {
    python3 - "$port" "$1" >"$work/clients.out" 2>&1 <<'PY' &
import socket, sys, threading, time
port, count = int(sys.argv[1]), int(sys.argv[2])
def client():
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall((f"GET /ws HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               f"Origin: http://127.0.0.1:{port}\r\n\r\n").encode())
    while s.recv(65536):
        pass
for _ in range(count):
    threading.Thread(target=client, daemon=True).start()
time.sleep(3600)
PY
    clients_pid=$!
    pids+=($clients_pid)
    for _ in $(seq 50); do [ "$(web_clients)" = "$1" ] && break; sleep 0.2; done
}
stop_clients() {
    kill "$clients_pid" 2>/dev/null || true
    wait "$clients_pid" 2>/dev/null || true
    for _ in $(seq 50); do [ "$(web_clients)" = 0 ] && break; sleep 0.2; done
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
sleep 5
ticks0=0
ticks20=0
for round in $(seq "$rounds"); do
    [ "$round" = 1 ] && rss0=$(rss_kb "$monitor")
    t0=$(cpu_ticks)
    start_clients 20
    sleep 5
    if [ "$round" = 1 ]; then
        clients=$(web_clients)
        rss20=$(rss_kb "$monitor")
    fi
    t20=$(cpu_ticks)
    stop_clients
    echo "  round $round: no client $t0 ticks, 20 clients $t20 ticks (${hz}/s, ${seconds} s each)"
    ticks0=$((ticks0 + t0))
    ticks20=$((ticks20 + t20))
done

echo "monitor at 60 readings/s, ${rounds} x ${seconds} s each:"
echo "  no web client:        $(share $ticks0) % of a core ($(per_minute $ticks0) CPU s/min), RSS ${rss0} kB"
echo "  ${clients} web clients:       $(share $ticks20) % of a core ($(per_minute $ticks20) CPU s/min), RSS ${rss20} kB"
echo "  difference:           $(share $((ticks20 - ticks0))) % of a core"
echo "  added per client:     $(( (rss20 - rss0) / 20 )) kB"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$cpu_only" = 1 ] && exit 0

# A generated 60/s day: 24 hourly files, 5 184 000 readings.
suffix="0,Vavuvava,Ondrix #1,ACME"
python3 - "$work/data" "$suffix" <<'PY'
import random, sys
folder, suffix = sys.argv[1], sys.argv[2]
random.seed(1)
for h in range(24):
    lines = []
    for s in range(3600):
        for k in range(60):
            lines.append("%02d:%02d:%02d.%03d,%.3f,%.1f,0.001,0.0001\r\n" % (
                h, s // 60, s % 60, round(k * 1000 / 60),
                59.95 + random.randrange(100) / 1000, 118 + random.randrange(40) / 10))
    with open(f"{folder}/250309,{h:02d}00,{suffix}.csv", "w") as f:
        f.write("".join(lines))
PY
cat "$work"/data/250309,* >/dev/null # warm
url="http://127.0.0.1:$port/api/day?date=2025-03-09&columns=2000"
curl -s -o /dev/null "$url"
echo "/api/day, 60/s day, 2000 columns, warm files (5 runs, s):"
for _ in 1 2 3 4 5; do curl -s -o /dev/null -w "  %{time_total}\n" "$url"; done

printf '[Files]\ncsv directory=%s/data/\nlog filename suffix=%s\n[Stats]\nstats directory=%s/stats/\n' \
    "$work" "$suffix" "$work" >"$work/stats.ini"
if [ ! -x "$bin/ondrix-stats" ]; then
    echo "ondrix-stats: not built in $build (cmake --build $build --target ondrix-stats)"
    exit 0
fi
start=$(date +%s.%N)
"$bin/ondrix-stats" --ini "$work/stats.ini" --process-day 2025-03-09 >/dev/null
end=$(date +%s.%N)
echo "ondrix-stats --process-day on the same day: $(echo "$end - $start" | bc) s"
