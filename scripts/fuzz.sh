#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), starting
# from the seed corpus in fuzz/corpus. New inputs go to build-fuzz/corpus, never into the
# tree; a crash leaves its input in build-fuzz/findings and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in
'' | *[!0-9]*) echo "Usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DONDRIX_BUILD_FUZZ=ON -DONDRIX_BUILD_QT=OFF \
    -DONDRIX_BUILD_BENCH=OFF -DONDRIX_BUILD_TESTS=OFF >/dev/null
targets=(fuzz_framer_parser fuzz_ini_file fuzz_data_line fuzz_number_format fuzz_replay_lines
    fuzz_hub_message)
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p build-fuzz/findings
status=0
summary=()
for target in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    log="build-fuzz/$target.log"
    echo "== $target: ${seconds} s"
    if ! "build-fuzz/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target-" "$corpus" "fuzz/corpus/$target" \
        >"$log" 2>&1; then
        status=1
        echo "$target FAILED; see $log and build-fuzz/findings" >&2
        tail -n 30 "$log" >&2
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    inputs=$(find "$corpus" -type f | wc -l)
    summary+=("$(printf '%-20s %12s %8s %9s %8s' "$target" "${runs:-?}" "${cov:-?}" "${features:-?}" "$inputs")")
done
echo
printf '%-20s %12s %8s %9s %8s\n' target executions coverage features corpus
printf '%s\n' "${summary[@]}"
exit "$status"
