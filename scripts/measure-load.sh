#!/usr/bin/env bash
# How much CPU and memory the monitor takes while it is fed at the recorder's pace: starts
# the simulator (scenario "mixed", voltage on) and the monitor on a settings file of its
# own, the window on a private Xvfb display, lets it run, then measures the monitor's
# process alone for a fixed time. Prints, for each case, the share of one core the
# process used, its resident memory at the end, and how many readings it recorded.
#
#   scripts/measure-load.sh [--bin DIR] [--seconds S] [--warmup S] [CASE...]
#
#   --bin DIR      where ondrix and ondrix-sim are (default: build-release/bin, else build/bin)
#   --seconds S    length of the measured period (default 30)
#   --warmup S     running time before the measurement starts (default 10); the chart's
#                  history is full after its display window, so 620 measures the 60/s
#                  cases with a full 36 000-reading history
#   CASE           window-6      window, 6 readings/s, 300-reading history
#                  window-60     window, 60 readings/s (1 cycle per sample), 36 000 readings
#                  headless-60   headless, 60 readings/s, 36 000 readings
#                  floor-6       not the monitor: a bare Qt window whose five labels take a
#                                new text 6 times a second (bench/FrameFloor.cpp), the
#                                least any window showing each reading costs here
#                  (default: all four)
#
# The window is 800 x 600, so its chart is 615 x 300. The machine's load average is
# printed too: CPU shares are only comparable between runs on an otherwise quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=""
seconds=30
warmup=10
cases=()
while [ $# -gt 0 ]; do
    case "$1" in
    --bin) bin=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    -h | --help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    window-6 | window-60 | headless-60 | floor-6) cases+=("$1"); shift ;;
    *) echo "measure-load.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
    esac
done
[ ${#cases[@]} -gt 0 ] || cases=(window-6 window-60 headless-60 floor-6)
if [ -z "$bin" ]; then
    bin=build-release/bin
    [ -x "$bin/ondrix" ] || bin=build/bin
fi
programs=(ondrix ondrix-sim)
case " ${cases[*]} " in *" floor-6 "*) programs+=(ondrix_frame_floor) ;; esac
for program in "${programs[@]}"; do
    if [ ! -x "$bin/$program" ]; then
        echo "measure-load.sh: $bin/$program not found; build it or pass --bin DIR" >&2
        exit 2
    fi
done
bin=$(cd "$bin" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/ondrix-load.XXXXXX")
pids=()
stop_all() {
    local pid
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# Time the process's threads spent on a CPU, in nanoseconds, from the scheduler's own
# count: the user and system times in /proc/PID/stat are sampled at the clock tick, which
# a process that wakes briefly a few times a second can fall on far more or less often
# than its share.
cpu_ns() {
    local sum=0 task
    for task in /proc/"$1"/task/*; do
        sum=$((sum + $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null || echo 0)))
    done
    echo "$sum"
}

rss_mb() {
    awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"
}

# Lines in the hourly data files (the trigger record files do not count).
readings() {
    local n=0 f
    for f in "$1"/*.csv; do
        [ -e "$f" ] || continue
        case "$f" in *,trigger.csv | *,volt_change.csv) continue ;; esac
        n=$((n + $(wc -l <"$f")))
    done
    echo "$n"
}

start_display() {
    local fdfile="$work/display"
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fdfile" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    if [ ! -s "$fdfile" ]; then
        echo "measure-load.sh: Xvfb did not start; see $work/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$(tr -d '\n' <"$fdfile")"
}

# measure NAME PID [DATA_DIR]: the process's CPU share over the measured period, its
# memory at the end and the readings recorded meanwhile in DATA_DIR.
measure() {
    local name=$1 pid=$2 data=${3:-} t0 t1 c0 c1 r0 r1 rss
    sleep "$warmup"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "measure-load.sh: $name ended early; see its log in $work" >&2
        exit 1
    fi
    t0=$(date +%s.%N)
    c0=$(cpu_ns "$pid")
    r0=$(readings "$data")
    sleep "$seconds"
    t1=$(date +%s.%N)
    c1=$(cpu_ns "$pid")
    r1=$(readings "$data")
    rss=$(rss_mb "$pid")
    stop_all

    awk -v name="$name" -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" \
        -v rss="$rss" -v r="$((r1 - r0))" -v counted="${data:+1}" 'BEGIN {
            wall = t1 - t0
            printf "%-12s %8.2f %% %8d MB", name, 100 * c / 1e9 / wall, rss
            if (counted)
                printf " %10.1f readings/s", r / wall
            printf "\n"
        }'
}

run_floor() {
    "$bin/ondrix_frame_floor" --rate 6 >"$work/floor.log" 2>&1 &
    pids+=($!)
    measure floor-6 "$!"
}

# run_case NAME RATE CYCLES WINDOW_SECONDS HEADLESS
run_case() {
    local name=$1 rate=$2 cycles=$3 window=$4 headless=$5
    local dir="$work/$name" pid
    mkdir -p "$dir/data"
    printf '%s\r\n' '[General]' "Com port=$dir/tty" "Data Directory=$dir/data/" \
        'Go Online at Startup=1' "Cycles per sample=$cycles" \
        "Display Window Seconds=$window" 'Use UTC=1' \
        '[Voltage]' 'Show Voltage=1' \
        '[Window]' 'Top=0' 'Left=0' 'Width=800' 'Height=600' >"$dir/ondrix.ini"

    "$bin/ondrix-sim" --link "$dir/tty" --rate "$rate" --voltage --scenario mixed \
        >"$dir/sim.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "$dir/tty" ] && break
        sleep 0.1
    done
    if [ ! -e "$dir/tty" ]; then
        echo "measure-load.sh: the simulator did not start; see $dir/sim.log" >&2
        exit 1
    fi
    if [ "$headless" = 1 ]; then
        "$bin/ondrix" --headless --ini "$dir/ondrix.ini" >"$dir/monitor.log" 2>&1 &
    else
        "$bin/ondrix" 1 --ini "$dir/ondrix.ini" >"$dir/monitor.log" 2>&1 &
    fi
    pid=$!
    pids+=("$pid")
    measure "$name" "$pid" "$dir/data"
}

echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "Warm-up ${warmup} s, measured ${seconds} s; programs from $bin"
printf '%-12s %10s %11s %21s\n' case "CPU/core" memory recorded
for c in "${cases[@]}"; do
    case "$c" in
    window-6) start_display; run_case "$c" 6 10 50 0 ;;
    window-60) start_display; run_case "$c" 60 1 600 0 ;;
    headless-60) run_case "$c" 60 1 600 1 ;;
    floor-6) start_display; run_floor ;;
    esac
done
echo "Load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
