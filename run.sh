#!/usr/bin/env bash
# Try Ondrix without a recorder: builds the programs, starts the recorder simulator on a
# pseudo-terminal and the monitor connected to it, with a settings file and data
# directory of their own under build/run/ (your own settings and data stay untouched).
# In a window when a display is available, otherwise headless with the newest reading
# printed every second. Ctrl-C (or closing the window) stops both.
#
#   ./run.sh [SCENARIO]     SCENARIO: see build/bin/ondrix-sim --help (default: mixed)
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
scenario=${1:-mixed}

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ondrix ondrix-sim

run="$root/build/run"
data="$run/data/"
tty="$run/tty"
ini="$run/ondrix.ini"
mkdir -p "$data"
# A settings file of our own, rewritten when it does not point at our simulator.
if ! grep -qxF "Com port=$tty"$'\r' "$ini" 2>/dev/null; then
    printf '[General]\r\nCom port=%s\r\nData Directory=%s\r\nGo Online at Startup=1\r\n' \
        "$tty" "$data" >"$ini"
fi

sim_pid=""
monitor_pid=""
stop() {
    [ -n "$monitor_pid" ] && kill -TERM "$monitor_pid" 2>/dev/null || true
    [ -n "$monitor_pid" ] && wait "$monitor_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && wait "$sim_pid" 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM

rm -f "$tty"
build/bin/ondrix-sim --link "$tty" --scenario "$scenario" >"$run/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do
    [ -e "$tty" ] && break
    sleep 0.1
done
if [ ! -e "$tty" ]; then
    echo "The simulator did not start; see $run/sim.log" >&2
    exit 1
fi

echo "Simulated recorder ($scenario) on $(readlink "$tty")"
echo "Settings file: $ini"
echo "Data files (hourly readings, trigger records, Ondrixlog.txt): $data"

if [ -n "${DISPLAY:-}" ]; then
    echo "Starting the monitor window; close it to stop."
    build/bin/ondrix 1 --ini "$ini" &
    monitor_pid=$!
    wait "$monitor_pid" || true
else
    echo "No display: running headless. Ctrl-C stops."
    build/bin/ondrix --headless --ini "$ini" &
    monitor_pid=$!
    # The newest reading of the newest hourly file, once a second.
    while kill -0 "$monitor_pid" 2>/dev/null; do
        sleep 1
        newest=$(ls -t "$data"*.csv 2>/dev/null | grep -v -e ',trigger\.csv$' \
            -e ',volt_change\.csv$' | head -n 1 || true)
        line=$([ -n "$newest" ] && tail -n 1 "$newest" | tr -d '\r\357\273\277' || true)
        if [ -n "$line" ]; then
            echo "$(basename "$newest"): $line"
        fi
    done
    wait "$monitor_pid" || true
fi
monitor_pid=""
