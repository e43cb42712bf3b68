#!/usr/bin/env bash
# How much one hub and one database take: simulated sites (ondrix-hub-load) publish through
# a mosquitto broker to one ondrix-hub, which writes into a PostgreSQL cluster of this run's
# own (all on loopback, all removed at the end). For each case it prints the readings per
# second the database took in, the delay from a reading's time stamp to its insert (p50,
# p99), the hub's share of one core and its peak resident memory, the database's disk per
# site-day, and whether every reading sent is stored once (the count check).
#
# In the same run the bare pipe "mosquitto_sub ... | psql -c 'COPY ...'" takes the same
# load: the least any program could do to get the messages into a table (no parsing, one
# transaction), and the hub's rate is given as a share of it.
#
#   scripts/hub-load.sh [--bin DIR] [--seconds S] [CASE...]
#
#   --bin DIR      where ondrix-hub and ondrix-hub-load are (default: build-release/bin,
#                  else build/bin)
#   --seconds S    how long each case publishes (default 300)
#   CASE           sites-100       100 sites at 60 readings/s, one message per reading
#                  sites-1000      1 000 sites at 6 readings/s, one message per reading
#                  ceiling         400 sites at 60 readings/s, one message per reading
#                                  (24 000 readings/s offered)
#                  ceiling-batched the same in batches of one second per site, as large
#                                  fleets send with "Readings Batch Seconds"
#                  floor-100       the bare pipe with the load of sites-100
#                  floor-ceiling   the bare pipe with the load of ceiling
#                  (default: all six)
#
# The machine's load average is printed too: on a shared machine the figures are only
# comparable between runs on an otherwise quiet one.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=""
seconds=300
cases=()
while [ $# -gt 0 ]; do
    case "$1" in
    --bin) bin=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h | --help) sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    sites-100 | sites-1000 | ceiling | ceiling-batched | floor-100 | floor-ceiling)
        cases+=("$1")
        shift
        ;;
    *) echo "hub-load.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
    esac
done
[ ${#cases[@]} -gt 0 ] || cases=(sites-100 sites-1000 ceiling ceiling-batched floor-100 floor-ceiling)
if [ -z "$bin" ]; then
    bin=build-release/bin
    [ -x "$bin/ondrix-hub" ] || bin=build/bin
fi
for program in ondrix-hub ondrix-hub-load; do
    if [ ! -x "$bin/$program" ]; then
        echo "hub-load.sh: $bin/$program is missing: build it first" \
            "(cmake --build build --target $program)" >&2
        exit 1
    fi
done
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$pg_bin" ]; then
    echo "hub-load.sh: PostgreSQL is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

work=$(mktemp -d /tmp/ondrix-hub-load.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ -f "$work/pg/postmaster.pid" ]; then
        as_pg "$pg_bin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# PostgreSQL refuses to run as root: then the cluster belongs to the postgres user.
as_pg() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

pg_port=$(free_port)
mkdir -p "$work/pg" "$work/pgsock"
[ "$(id -u)" = 0 ] && chown postgres "$work/pg" "$work/pgsock"
as_pg "$pg_bin/initdb" -D "$work/pg" -A trust -U postgres --no-sync >/dev/null
as_pg "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pgsock/log" -w \
    -o "-p $pg_port -k $work/pgsock -c listen_addresses=127.0.0.1" start >/dev/null
psql_db() {
    local db=$1
    shift
    psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$pg_port" -U postgres -d "$db" "$@"
}
query() {
    psql_db "$1" -At -c "$2"
}

mq_port=$(free_port)
cat >"$work/mosquitto.conf" <<EOF
listener $mq_port 127.0.0.1
allow_anonymous true
persistence false
# The hub reads as fast as it can; a queue this long only shows when it cannot.
max_queued_messages 1000000
EOF
/usr/sbin/mosquitto -c "$work/mosquitto.conf" >"$work/mosquitto.log" 2>&1 &
mq_pid=$!
pids+=("$mq_pid")
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$mq_port") 2>/dev/null && break
    sleep 0.1
done

# Ticks of CPU time (user + system) of a process so far.
cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$1/stat"
}
clk_tck=$(getconf CLK_TCK)
calc() {
    awk "BEGIN { print $1 }"
}

# Waits until the count that "$@" prints reaches target or stops growing (15 s unchanged:
# a hub that is busy with its database may pause that long); at most 600 s. Prints the
# last count.
settle() {
    local target=$1
    shift
    local last=-1 same=0 now
    for _ in $(seq 6000); do
        now=$("$@")
        if [ "$now" -ge "$target" ]; then
            break
        fi
        if [ "$now" = "$last" ]; then
            same=$((same + 1))
            [ $same -ge 150 ] && break
        else
            same=0
        fi
        last=$now
        sleep 0.1
    done
    echo "$now"
}

results=()
record() {
    results+=("$1")
    echo "$1"
}

run_hub_case() {
    local name=$1 sites=$2 rate=$3 batch=$4
    local db="hub_${name//-/_}"
    psql_db postgres -c "CREATE DATABASE $db"
    cat >"$work/$db.ini" <<EOF
[Broker]
Host=127.0.0.1
Port=$mq_port
[Database]
Connection=host=127.0.0.1 port=$pg_port user=postgres dbname=$db
[Hub]
Topic Prefixes=$db/+
EOF
    "$bin/ondrix-hub" --ini "$work/$db.ini" --init-db >/dev/null
    # The insert time of every row, for the delay; only in this run's database.
    psql_db "$db" -c "ALTER TABLE reading ADD COLUMN loaded_at timestamptz DEFAULT clock_timestamp()"
    "$bin/ondrix-hub" --ini "$work/$db.ini" 2>"$work/$db.hub.log" &
    local hub=$!
    pids+=("$hub")
    sleep 1
    local ticks0
    ticks0=$(cpu_ticks "$hub")
    local t0
    t0=$(date +%s.%N)
    local args=(--port "$mq_port" --prefix "$db" --sites "$sites" --rate "$rate"
        --seconds "$seconds")
    [ "$batch" = 1 ] && args+=(--batch)
    "$bin/ondrix-hub-load" "${args[@]}" >"$work/$db.sent"
    local sent
    sent=$(awk '$1 == "total" {print $2}' "$work/$db.sent")
    local stored
    stored=$(settle "$sent" query "$db" "SELECT count(*) FROM reading")
    local t1
    t1=$(date +%s.%N)
    local ticks1
    ticks1=$(cpu_ticks "$hub")
    local rss
    rss=$(awk '/VmHWM/ {print $2}' "/proc/$hub/status")
    kill -TERM "$hub"
    wait "$hub" || true

    local lag
    lag=$(query "$db" "SELECT round(percentile_cont(0.5) WITHIN GROUP (ORDER BY ms)::numeric, 0)
                             || ' ' || round(percentile_cont(0.99) WITHIN GROUP (ORDER BY ms)::numeric, 0)
                        FROM (SELECT extract(epoch FROM loaded_at - time) * 1000 AS ms
                              FROM reading) d")
    # The same after the first minute, once every site has been seen and set up.
    local steady
    steady=$(query "$db" "SELECT coalesce(round(percentile_cont(0.5) WITHIN GROUP (ORDER BY ms)::numeric, 0), -1)
                             || ' ' || coalesce(round(percentile_cont(0.99) WITHIN GROUP (ORDER BY ms)::numeric, 0), -1)
                        FROM (SELECT extract(epoch FROM loaded_at - time) * 1000 AS ms
                              FROM reading WHERE time > (SELECT min(time) FROM reading)
                                                        + interval '60 seconds') d")
    local twice
    twice=$(query "$db" "SELECT count(*) FROM (SELECT site, time FROM reading
                         GROUP BY site, time HAVING count(*) > 1) d")
    # Per site: stored against sent, so a site that lost readings is named.
    awk '$1 == "sent" {print $2 "," $3}' "$work/$db.sent" >"$work/$db.sent.csv"
    psql_db "$db" -c "CREATE TEMP TABLE sent (prefix text, count bigint)" \
        -c "\\copy sent FROM '$work/$db.sent.csv' CSV" \
        -At -c "SELECT count(*) FROM sent LEFT JOIN (SELECT s.prefix, count(*) AS n
                    FROM reading r JOIN site s ON s.id = r.site GROUP BY s.prefix) d
                    USING (prefix) WHERE coalesce(d.n, 0) <> sent.count" >"$work/$db.short"
    local short
    short=$(tail -1 "$work/$db.short")
    local bytes
    bytes=$(query "$db" "SELECT coalesce(sum(pg_total_relation_size(c.oid)), 0)
                         FROM pg_inherits i JOIN pg_class c ON c.oid = i.inhrelid
                         WHERE i.inhparent = 'reading'::regclass")
    local elapsed
    elapsed=$(calc "$t1 - $t0")
    local cpu
    cpu=$(calc "100 * ($ticks1 - $ticks0) / $clk_tck / $elapsed")
    # Bytes per site-day: the table's size over the site-days it holds.
    local per_day
    per_day=$(calc "$bytes / ($sites * $seconds / 86400) / 1048576")
    local lost=$((sent - stored))
    record "$(printf '%-13s %6d sites x %3d/s%s: %7.0f readings/s stored, lag p50 %s ms p99 %s ms (after the first minute %s / %s ms), hub CPU %4.1f %%, RSS %d MB, %.0f MB per site-day, sent %d stored %d (%d missing, %d twice, %d sites short)' \
        "$name" "$sites" "$rate" "$([ "$batch" = 1 ] && echo ' batched' || echo '')" \
        "$(calc "$stored / $seconds")" ${lag% *} ${lag#* } ${steady% *} ${steady#* } "$cpu" $((rss / 1024)) \
        "$per_day" "$sent" "$stored" "$lost" "$twice" "$short")"
    if [ "$lost" != 0 ]; then
        echo "  the hub's log (its last lines):"
        tail -5 "$work/$db.hub.log" | sed 's/^/    /'
    fi
    psql_db postgres -c "DROP DATABASE $db"
    eval "rate_$(echo "$name" | tr - _)=$(calc "$stored / $seconds")"
}

run_floor_case() {
    local name=$1 sites=$2 rate=$3
    local db="floor_${name//-/_}"
    psql_db postgres -c "CREATE DATABASE $db"
    psql_db "$db" -c "CREATE TABLE message (topic text, payload text)"
    # One COPY for the whole run: no parsing, no per-batch commit; the least work there is.
    mkfifo "$work/$db.pipe"
    psql_db "$db" -c "COPY message (topic, payload) FROM STDIN" <"$work/$db.pipe" &
    local copy=$!
    mosquitto_sub -h 127.0.0.1 -p "$mq_port" -t "$db/+/reading" -F '%t\t%p' >"$work/$db.pipe" &
    local sub=$!
    pids+=("$copy" "$sub")
    sleep 1
    local ticks0
    ticks0=$(($(cpu_ticks "$sub") + $(cpu_ticks "$copy")))
    local t0
    t0=$(date +%s.%N)
    "$bin/ondrix-hub-load" --port "$mq_port" --prefix "$db" --sites "$sites" --rate "$rate" \
        --seconds "$seconds" >"$work/$db.sent"
    local sent
    sent=$(awk '$1 == "total" {print $2}' "$work/$db.sent")
    sleep 2
    local ticks1
    ticks1=$(($(cpu_ticks "$sub") + $(cpu_ticks "$copy")))
    # The subscriber ends, its pipe closes, and psql commits the COPY.
    kill -TERM "$sub"
    wait "$sub" || true
    wait "$copy"
    local t1
    t1=$(date +%s.%N)
    local stored
    stored=$(query "$db" "SELECT count(*) FROM message")
    local cpu
    cpu=$(calc "100 * ($ticks1 - $ticks0) / $clk_tck / ($t1 - $t0)")
    record "$(printf '%-13s %6d sites x %3d/s: %7.0f readings/s stored by the bare pipe, its CPU (mosquitto_sub + psql) %4.1f %%, sent %d stored %d (%d missing)' \
        "$name" "$sites" "$rate" "$(calc "$stored / $seconds")" "$cpu" "$sent" "$stored" \
        $((sent - stored)))"
    psql_db postgres -c "DROP DATABASE $db"
    eval "rate_$(echo "$name" | tr - _)=$(calc "$stored / $seconds")"
}

echo "hub-load.sh: $seconds s per case; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for c in "${cases[@]}"; do
    case "$c" in
    sites-100) run_hub_case sites-100 100 60 0 ;;
    sites-1000) run_hub_case sites-1000 1000 6 0 ;;
    ceiling) run_hub_case ceiling 400 60 0 ;;
    ceiling-batched) run_hub_case ceiling-batched 400 60 1 ;;
    floor-100) run_floor_case floor-100 100 60 ;;
    floor-ceiling) run_floor_case floor-ceiling 400 60 ;;
    esac
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -n "${rate_sites_100:-}" ] && [ -n "${rate_floor_100:-}" ]; then
    printf 'hub / bare pipe at 100 x 60/s: %.2f\n' "$(calc "$rate_sites_100 / $rate_floor_100")"
fi
if [ -n "${rate_ceiling:-}" ] && [ -n "${rate_floor_ceiling:-}" ]; then
    printf 'hub / bare pipe at 24 000/s: %.2f\n' "$(calc "$rate_ceiling / $rate_floor_ceiling")"
fi
