#!/usr/bin/env bash
# Builds tests with sanitizers, each kind in a folder of its own, and runs them. A finding
# fails the run, also one in a program that a test started (the monitor, the simulator,
# the replay): every instrumented process writes its reports into the folder's
# sanitizer-logs/, which must stay empty.
#
#   scripts/sanitize.sh address   AddressSanitizer and UndefinedBehaviorSanitizer, every
#                                 test (build-asan)
#   scripts/sanitize.sh thread    ThreadSanitizer: the MQTT unit tests and the MQTT
#                                 end-to-end tests, the hub's broker loop and the
#                                 backfill responder, the code
#                                 with a thread of its own,
#                                 and the day processing and replay sweeps that run on
#                                 several threads (build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
address)
    dir=build-asan
    sanitize=address,undefined
    targets=(all)
    ;;
thread)
    dir=build-tsan
    sanitize=thread
    targets=(ondrix_mqtt_tests ondrix_monitor_mqtt_tests ondrix_e2e_tests ondrix_common_tests
        ondrix_stats_core_tests ondrix_replay_tests ondrix_monitor_core_tests
        ondrix_hub_e2e_tests)
    ;;
*)
    echo "Usage: scripts/sanitize.sh address|thread" >&2
    exit 2
    ;;
esac

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRIX_SANITIZE="$sanitize" \
    -DONDRIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "${targets[@]}"

logs="$PWD/$dir/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
# halt_on_error: the first finding ends the process, so no test passes over it.
# strict_string_checks stays off: it makes strndup(s, n) check s up to its terminator, and
# libxkbcommon-x11 (under the window-manager test's X server) rightly passes strndup a name
# of exactly n bytes with no terminator, a legal call that the check reads past.
export ASAN_OPTIONS="log_path=$logs/asan:halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="log_path=$logs/ubsan:halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="log_path=$logs/tsan:halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt"
export QT_QPA_PLATFORM=offscreen

status=0
if [ "$sanitize" = thread ]; then
    "$dir/bin/ondrix_mqtt_tests" || status=1
    "$dir/bin/ondrix_monitor_mqtt_tests" || status=1
    "$dir/bin/ondrix_e2e_tests" --gtest_filter='*Mqtt*' || status=1
    "$dir/bin/ondrix_hub_e2e_tests" --gtest_filter='HubMqttLoop*' || status=1
    "$dir/bin/ondrix_monitor_core_tests" --gtest_filter='BackfillResponder*' || status=1
    "$dir/bin/ondrix_common_tests" --gtest_filter='OrderedJobs*' || status=1
    "$dir/bin/ondrix_stats_core_tests" --gtest_filter='DayProcessorJobs*' || status=1
    "$dir/bin/ondrix_replay_tests" --gtest_filter='ReplayJobs*:GroupThreads*' || status=1
else
    ctest --test-dir "$dir" --output-on-failure -j 2 || status=1
fi

if [ -n "$(ls -A "$logs")" ]; then
    echo "Sanitizer findings ($dir):" >&2
    for report in "$logs"/*; do
        echo "== $report" >&2
        cat "$report" >&2
    done
    status=1
else
    echo "$sanitize: no findings."
fi
exit "$status"
