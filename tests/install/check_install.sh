#!/usr/bin/env bash
# Installs the build into a staging folder and checks what landed there: every file in its
# place and nothing else, the desktop entry, the metainfo and the units valid, the user and
# folder snippets usable, and the installed programs running from the staging folder.
#   check_install.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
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
data_files=("$desktop" "$icon" "$metainfo" "$monitor_unit" "$sysusers" "$tmpfiles"
    share/doc/ondrix/copyright share/doc/ondrix/changelog.gz
    share/doc/ondrix/examples/site1.ini)
expected=("${data_files[@]}")
for p in "${programs[@]}"; do
    expected+=("bin/$p" "share/man/man1/$p.1.gz")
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
check "desktop-file-validate $desktop" desktop-file-validate "$prefix/$desktop"
grep -qx 'Exec=ondrix' "$prefix/$desktop" || fail "$desktop does not start ondrix"
grep -qx 'Icon=org.ondrix.Ondrix' "$prefix/$desktop" || fail "$desktop names another icon"
check "appstreamcli validate $metainfo" appstreamcli validate --no-net "$prefix/$metainfo"
grep -q '<launchable type="desktop-id">org.ondrix.Ondrix.desktop</launchable>' \
    "$prefix/$metainfo" || fail "$metainfo does not launch the desktop entry"
grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128"' "$prefix/$icon" ||
    fail "$icon is not a square scalable icon"

# --- systemd units and snippets -------------------------------------------------------------
grep -qx "ExecStart=$prefix/bin/ondrix --headless --ini /etc/ondrix/%i.ini" \
    "$prefix/$monitor_unit" || fail "$monitor_unit does not start the installed monitor"
grep -qx 'ExecReload=kill -HUP $MAINPID' "$prefix/$monitor_unit" ||
    fail "$monitor_unit does not reload with SIGHUP"
# Verified with the staged program and the staged manual pages (Documentation=man:...).
check "systemd-analyze verify $monitor_unit" env MANPATH="$prefix/share/man" \
    systemd-analyze verify "$prefix/$monitor_unit"
root=$stage/root
mkdir -p "$root/etc"
cp /etc/passwd /etc/group "$root/etc/"
check "systemd-sysusers $sysusers" systemd-sysusers --root="$root" "$prefix/$sysusers"
grep -q '^ondrix:x:[0-9]*:[0-9]*:.*:/var/lib/ondrix:' "$root/etc/passwd" ||
    fail "$sysusers does not create the user ondrix"
grep -Eq '^dialout:x:[0-9]+:(.*,)?ondrix(,|$)' "$root/etc/group" ||
    fail "$sysusers does not put ondrix in group dialout"
check "systemd-tmpfiles $tmpfiles" systemd-tmpfiles --root="$root" --create "$prefix/$tmpfiles"
for d in etc/ondrix var/lib/ondrix; do
    [ -d "$root/$d" ] || fail "$tmpfiles does not create /$d"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; installed tree in $stage kept" >&2
    trap - EXIT
    exit 1
fi
echo "installed tree OK: ${#expected[@]} files (${programs[*]})"
