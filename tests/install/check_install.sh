#!/usr/bin/env bash
# Installs the build into a staging folder and checks what landed there: every file in its
# place and nothing else, the desktop entry, the metainfo and the units valid, the user and
# folder snippets usable, and the installed programs running from the staging folder.
#   check_install.sh BUILD_DIR STATS_SERVICE(ON|OFF) PROGRAM...
# STATS_SERVICE: whether the statistics window and scheduler are built, and with them its
# desktop entry and service.
set -euo pipefail
build=$1
stats_service=$2
shift 2
programs=("$@")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...: runs the command, its output shown when it fails
    local what=$1
    shift
    local out
    if ! out=$("$@" 2>&1); then
        fail "$what"
        printf '%s\n' "$out" >&2
    fi
}

if ! cmake --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1; then
    cat "$stage/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# --- every file in its place, and nothing else --------------------------------------------
desktop=share/applications/org.ondrix.Ondrix.desktop
icon=share/icons/hicolor/scalable/apps/org.ondrix.Ondrix.svg
metainfo=share/metainfo/org.ondrix.Ondrix.metainfo.xml
monitor_unit=lib/systemd/system/ondrix@.service
sysusers=lib/sysusers.d/ondrix.conf
tmpfiles=lib/tmpfiles.d/ondrix.conf
desktops=("$desktop")
units=("$monitor_unit")
data_files=("$icon" "$metainfo" "$sysusers" "$tmpfiles"
    share/doc/ondrix/copyright share/doc/ondrix/changelog.gz
    share/doc/ondrix/examples/site1.ini
    share/doc/ondrix/README.md) # uncompressed: the monitor's About box links to it by this name
if [ "$stats_service" = ON ]; then
    desktops+=(share/applications/org.ondrix.OndrixStats.desktop)
    units+=(lib/systemd/system/ondrix-stats.service)
    data_files+=(share/icons/hicolor/scalable/apps/org.ondrix.OndrixStats.svg
        share/doc/ondrix/examples/ondrix-stats.ini)
fi
hub_unit=lib/systemd/system/ondrix-hub.service
if [[ " ${programs[*]} " == *" ondrix-hub "* ]]; then
    units+=("$hub_unit")
    data_files+=(share/doc/ondrix/examples/ondrix-hub.ini)
fi
data_files+=("${desktops[@]}" "${units[@]}")
expected=("${data_files[@]}")
for p in "${programs[@]}"; do
    expected+=("bin/$p" "share/man/man1/$p.1.gz")
    if [ "$p" = ondrix-stats ]; then
        expected+=(libexec/ondrix/ondrix-stats-window)
    fi
done
if ! diff <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) >"$stage/files.diff"; then
    fail "installed files differ from the expected ones (< expected, > installed)"
    cat "$stage/files.diff" >&2
fi
for p in "${programs[@]}"; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
done
for f in "${data_files[@]}"; do
    [ -f "$prefix/$f" ] && [ "$(stat -c %a "$prefix/$f")" = 644 ] ||
        fail "$f is missing or not mode 644"
done

# --- the installed programs run from the staging folder, without a display ------------------
for p in "${programs[@]}"; do
    if ! env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$p" --help \
        >"$stage/$p.help" 2>&1; then
        fail "$p --help failed"
        cat "$stage/$p.help" >&2
    elif ! head -n 1 "$stage/$p.help" | grep -q "^Usage: $p "; then
        fail "$p --help does not start with its usage"
    fi
    # The manual page is that help, under the program's name.
    page=$(gzip -dc "$prefix/share/man/man1/$p.1.gz" 2>/dev/null || true)
    grep -qi "^\.TH \"*${p}\"* \"*1\"*" <<<"$page" || fail "man page of $p has no title line"
    grep -qF -- '\-\-help' <<<"$page" || fail "man page of $p lacks the options of --help"
done

# --- desktop entry, icon, metainfo ----------------------------------------------------------
for d in "${desktops[@]}"; do
    check "desktop-file-validate $d" desktop-file-validate "$prefix/$d"
    # It starts an installed program and shows an installed icon.
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/$d")
    [ -n "$program" ] && [ -x "$prefix/bin/$program" ] || fail "$d starts no installed program"
    icon_name=$(sed -n 's/^Icon=//p' "$prefix/$d")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ] ||
        fail "$d names no installed icon"
done
grep -qx 'Exec=ondrix' "$prefix/$desktop" || fail "$desktop does not start ondrix"
check "appstreamcli validate $metainfo" appstreamcli validate --no-net "$prefix/$metainfo"
grep -q '<launchable type="desktop-id">org.ondrix.Ondrix.desktop</launchable>' \
    "$prefix/$metainfo" || fail "$metainfo does not launch the desktop entry"
for p in "${programs[@]}"; do
    grep -q "<binary>$p</binary>" "$prefix/$metainfo" || fail "$metainfo does not provide $p"
done
for i in "$prefix"/share/icons/hicolor/scalable/apps/*.svg; do
    grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128"' "$i" ||
        fail "$i is not a square scalable icon"
done

# --- systemd units and snippets -------------------------------------------------------------
grep -qx "ExecStart=$prefix/bin/ondrix --headless --ini /etc/ondrix/%i.ini" \
    "$prefix/$monitor_unit" || fail "$monitor_unit does not start the installed monitor"
grep -qx 'ExecReload=kill -HUP $MAINPID' "$prefix/$monitor_unit" ||
    fail "$monitor_unit does not reload with SIGHUP"
if [ "$stats_service" = ON ]; then
    grep -qx "ExecStart=$prefix/bin/ondrix-stats --headless --ini /var/lib/ondrix/stats/ondrix-stats.ini" \
        "$prefix/lib/systemd/system/ondrix-stats.service" ||
        fail "ondrix-stats.service does not start the installed scheduler"
fi
if [[ " ${units[*]} " == *" $hub_unit "* ]]; then
    grep -qx "ExecStart=$prefix/bin/ondrix-hub --ini /etc/ondrix/ondrix-hub.ini" \
        "$prefix/$hub_unit" || fail "$hub_unit does not start the installed hub"
fi
# Verified with the staged programs and the staged manual pages (Documentation=man:...).
for u in "${units[@]}"; do
    check "systemd-analyze verify $u" env MANPATH="$prefix/share/man" \
        systemd-analyze verify "$prefix/$u"
done
root=$stage/root
mkdir -p "$root/etc"
cp /etc/passwd /etc/group "$root/etc/"
check "systemd-sysusers $sysusers" systemd-sysusers --root="$root" "$prefix/$sysusers"
grep -q '^ondrix:x:[0-9]*:[0-9]*:.*:/var/lib/ondrix:' "$root/etc/passwd" ||
    fail "$sysusers does not create the user ondrix"
grep -Eq '^dialout:x:[0-9]+:(.*,)?ondrix(,|$)' "$root/etc/group" ||
    fail "$sysusers does not put ondrix in group dialout"
check "systemd-tmpfiles $tmpfiles" systemd-tmpfiles --root="$root" --create "$prefix/$tmpfiles"
for d in etc/ondrix var/lib/ondrix var/lib/ondrix/stats; do
    [ -d "$root/$d" ] || fail "$tmpfiles does not create /$d"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; installed tree in $stage kept" >&2
    trap - EXIT
    exit 1
fi
echo "installed tree OK: ${#expected[@]} files (${programs[*]})"
