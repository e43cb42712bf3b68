#!/usr/bin/env bash
# End-to-end figures for reading a day, best of N runs with the files in the page cache:
#   - ondrix-stats --process-day on a generated 60/s day (24 files, 5.2 million lines) on
#     one and on two threads, beside the floor (the files mapped and every field parsed,
#     bench/DayFloor.cpp) and DuckDB aggregating the same files (query time only);
#   - the 4 x 4 ondrix-replay sweep over a generated 6/s day with --jobs 1 and --jobs 2,
#     and whether both wrote the same bytes;
#   - the maximum resident memory of --process-day at 6/s and at 60/s.
#
#   scripts/bench-day.sh [BUILD_DIR] [RUNS] [BEFORE_BUILD_DIR]
#
# BUILD_DIR defaults to build, RUNS to 5. BEFORE_BUILD_DIR, a build of another commit
# (e.g. main's), adds its ondrix-stats and ondrix-replay beside ours. DuckDB is no
# dependency of the project: the first run installs @duckdb/node-api from npm, at the
# version bench/duckdb/package-lock.json pins, into BUILD_DIR/bench-duckdb (needs node
# and npm: apt-get install nodejs npm). Generated days stay in BUILD_DIR/bench-day.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${2:-5}
before=${3:-}
work="$build/bench-day"
bin="$build/bin"

cmake --build "$build" --target ondrix-stats ondrix-replay ondrix_day_files ondrix_day_floor >/dev/null
mkdir -p "$work"
for rate in 6 60; do
    if [ ! -f "$work/d$rate/stats.ini" ]; then
        echo "Generating a $rate/s day in $work/d$rate ..."
        "$bin/ondrix_day_files" "$work/d$rate" "$rate" >/dev/null
    fi
done

duck="$build/bench-duckdb"
if command -v node >/dev/null && command -v npm >/dev/null; then
    mkdir -p "$duck"
    cp bench/duckdb/package.json bench/duckdb/package-lock.json bench/duckdb/aggregate-day.mjs "$duck/"
    [ -d "$duck/node_modules/@duckdb/node-api" ] ||
        (cd "$duck" && npm ci --no-audit --no-fund >/dev/null)
else
    duck=""
    echo "(node/npm not found: DuckDB left out)"
fi

# Seconds of the fastest of $runs runs of the command.
best() {
    local fastest="" start end took
    for ((i = 0; i < runs; i++)); do
        [ -n "${setup:-}" ] && eval "$setup"
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        took=$(((end - start) / 1000))
        if [ -z "$fastest" ] || [ "$took" -lt "$fastest" ]; then fastest=$took; fi
    done
    printf '%d.%06d' $((fastest / 1000000)) $((fastest % 1000000))
}

# Fastest time a program printed as its first word.
best_printed() {
    local fastest="" took
    for ((i = 0; i < runs; i++)); do
        took=$("$@" 2>/dev/null | awk '{print $1}')
        if [ -z "$fastest" ] || awk "BEGIN{exit !($took < $fastest)}"; then fastest=$took; fi
    done
    echo "$fastest"
}

echo "Load before: $(uptime)"
echo "CPU: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
cat "$work"/d6/data/* "$work"/d60/data/* >/dev/null # into the page cache

day=2026-04-20
stats() { # binary ini jobs...
    local exe=$1 ini=$2
    shift 2
    "$exe" --ini "$ini" "$@" --process-day "$day"
}
echo
echo "== --process-day, 60/s day ($(du -sh "$work/d60/data" | cut -f1), 5 184 000 lines), best of $runs =="
setup="rm -rf $work/d60/out"
printf '%-44s %s s\n' "ondrix-stats --jobs 1" "$(best stats "$bin/ondrix-stats" "$work/d60/stats.ini" --jobs 1)"
printf '%-44s %s s\n' "ondrix-stats --jobs 2" "$(best stats "$bin/ondrix-stats" "$work/d60/stats.ini" --jobs 2)"
if [ -n "$before" ]; then
    printf '%-44s %s s\n' "before: ondrix-stats" "$(best stats "$before/bin/ondrix-stats" "$work/d60/stats.ini")"
fi
setup=""
printf '%-44s %s s\n' "floor, 1 thread (whole process)" "$(best "$bin/ondrix_day_floor" 1 "$work"/d60/data/*)"
printf '%-44s %s s\n' "floor, 2 threads (whole process)" "$(best "$bin/ondrix_day_floor" 2 "$work"/d60/data/*)"
if [ -n "$duck" ]; then
    for threads in 1 2; do
        printf '%-44s %s s\n' "DuckDB, $threads thread(s) (query only)" \
            "$(best_printed node "$duck/aggregate-day.mjs" "$threads" "$PWD/$work/d60/data")"
    done
fi

echo
echo "== Maximum resident memory of --process-day =="
for rate in 6 60; do
    rm -rf "$work/d$rate/out"
    kb=$(/usr/bin/time -f %M "$bin/ondrix-stats" --ini "$work/d$rate/stats.ini" --process-day "$day" 2>&1 >/dev/null | tail -1)
    line="$rate/s: $((kb / 1024)).$(((kb % 1024) * 10 / 1024)) MB"
    if [ -n "$before" ]; then
        rm -rf "$work/d$rate/out"
        kb=$(/usr/bin/time -f %M "$before/bin/ondrix-stats" --ini "$work/d$rate/stats.ini" --process-day "$day" 2>&1 >/dev/null | tail -1)
        line="$line   (before: $((kb / 1024)).$(((kb % 1024) * 10 / 1024)) MB)"
    fi
    echo "$line"
done

echo
echo "== ondrix-replay 4 x 4 sweep over the 6/s day (518 400 readings), best of $runs =="
replay_ini="$work/replay.ini"
printf '[General]\r\nData Directory=%s/\r\n' "$PWD/$work/d6/data" >"$replay_ini"
sweep() { # binary jobs out
    "$1" --ini "$replay_ini" --set "Delta 1/Threshold=0.019,0.025,0.035,0.05" \
        --set "VT df/dt/Slope=0.0035,0.005,0.007,0.01" ${2:+--jobs "$2"} --out "$3" --overwrite \
        "$work"/d6/data/*.csv
}
for jobs in 1 2; do
    printf '%-44s %s s\n' "ondrix-replay --jobs $jobs" "$(best sweep "$bin/ondrix-replay" "$jobs" "$work/sweep$jobs")"
done
if [ -n "$before" ]; then
    printf '%-44s %s s\n' "before: ondrix-replay" "$(best sweep "$before/bin/ondrix-replay" "" "$work/sweep-before")"
fi
for jobs in 1 2; do
    sweep "$bin/ondrix-replay" "$jobs" "$work/sweep$jobs" >"$work/table$jobs.txt" 2>"$work/summary$jobs.txt"
    grep -v '^Time:' "$work/summary$jobs.txt" >"$work/summary$jobs.cmp"
done
if diff -r "$work/sweep1" "$work/sweep2" >/dev/null && cmp -s "$work/table1.txt" "$work/table2.txt" &&
    cmp -s "$work/summary1.cmp" "$work/summary2.cmp"; then
    echo "--jobs 1 and --jobs 2 wrote the same records, table and summary"
else
    echo "--jobs 1 and --jobs 2 wrote DIFFERENT output" >&2
    exit 1
fi
echo
echo "Load after: $(uptime)"
