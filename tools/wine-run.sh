#!/usr/bin/env bash
# Runs a Windows program under Wine with the Japanese locale, on an X display
# and in a Wine prefix of its own, and forwards the program's exit code.
#
#   tools/wine-run.sh PROGRAM.exe [ARGS...]
#
# Used as CMAKE_CROSSCOMPILING_EMULATOR, so parallel ctest runs each get their
# own Xvfb display and their own prefix (a hard-linked copy of a template that
# is prepared once per build tree).
#
# Environment (all optional):
#   TANDREL_DISPLAY    reuse this X display instead of starting a private Xvfb
#   TANDREL_SCREEN     size of the private Xvfb screen (default 1280x1024x24)
#   TANDREL_LANG       locale for Wine (default ja_JP.UTF-8, code page 932)
#   TANDREL_LOGPIXELS  system DPI for this run (default 96)
#   TANDREL_PREFIX     use (and keep) this prefix instead of a throw-away one
#   TANDREL_WINE_ROOT  where the template prefix lives (default: build tree)
#   TANDREL_INPUT      x: the program's input goes through the X server; the
#                      X side (tools/xinput) is started on the display and
#                      its loopback port passed on in TANDREL_XINPUT_PORT
#   TANDREL_DLLOVERRIDES  more WINEDLLOVERRIDES entries, after the runner's own
#
# Each step of the runner's own (the display, the prefix, the X input side)
# is checked. When one fails it says which, keeps that step's log (under
# WINE_ROOT/logs/; the template's: WINE_ROOT/template.log) and exits with 3;
# otherwise the exit code is the program's.
set -euo pipefail
# shellcheck source=tools/lib/fixed-layout.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/fixed-layout.sh"

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM.exe [ARGS...]" >&2
    exit 2
fi
program=$1
shift

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program_dir=$(cd "$(dirname "$program")" && pwd)
root=${TANDREL_WINE_ROOT:-$(dirname "$program_dir")/wine}
mkdir -p "$root/logs"
template=$root/template

# shellcheck source=tools/lib/wine-env.sh
. "$here/lib/wine-env.sh"

started_xvfb=""
private_prefix=""
booting=""
xinput_pid=""
xinput_dir=""
# This run's logs; kept only when a step of the runner's own failed.
run_logs=$(mktemp -d "$root/logs/run.XXXXXX")
keep_logs=""
# shellcheck disable=SC2317 # invoked by the EXIT trap
cleanup() {
    set +e
    if [ -n "$xinput_pid" ]; then
        kill "$xinput_pid" 2>/dev/null
        wait "$xinput_pid" 2>/dev/null
    fi
    if [ -n "$xinput_dir" ]; then
        rm -rf "$xinput_dir"
    fi
    if [ -n "$booting" ]; then
        WINEPREFIX=$booting wineserver -k >/dev/null 2>&1
        WINEPREFIX=$booting wineserver -w >/dev/null 2>&1
    fi
    if [ -n "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1
        wineserver -w >/dev/null 2>&1
    fi
    if [ -n "$started_xvfb" ]; then
        kill "$started_xvfb" 2>/dev/null
        wait "$started_xvfb" 2>/dev/null
    fi
    if [ -n "$private_prefix" ]; then
        rm -rf "$private_prefix"
    fi
    if [ -z "$keep_logs" ]; then
        rm -rf "$run_logs"
    fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# fail STEP LOG MESSAGE: a step of the runner's own went wrong.
fail() {
    keep_logs=1
    echo "wine-run: step '$1' failed: $3" >&2
    if [ -s "$2" ]; then
        echo "wine-run: its log: $2" >&2
    fi
    exit 3
}

# step NAME LOG COMMAND...: runs the command with its output added to LOG.
step() {
    local name=$1 log=$2 rc=0
    shift 2
    echo "+ $*" >>"$log"
    "$@" >>"$log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
        fail "$name" "$log" "'$*' exited with $rc"
    fi
}

# --- display -----------------------------------------------------------------
if [ -n "${TANDREL_DISPLAY:-}" ]; then
    export DISPLAY=$TANDREL_DISPLAY
else
    # shellcheck source=tools/lib/xvfb.sh
    . "$here/lib/xvfb.sh"
    if ! xvfb_start started_xvfb "${TANDREL_SCREEN:-1280x1024x24}" "$run_logs/xvfb.log"; then
        fail Xvfb "$run_logs/xvfb.log" "no display within 5 s"
    fi
    export DISPLAY=$xvfb_display
fi

# --- prefix ------------------------------------------------------------------
# Bumped whenever the template's contents change, so older build trees
# prepare theirs again.
template_stamp="tandrel-template 6: unmanaged, Wine fonts, Japanese UI fonts, one linked file"

# reg_has FILE KEY ENTRY: the Wine registry file holds ENTRY (the start of a
# value's line) under KEY (as the file spells it, backslashes doubled).
reg_has() {
    # From the environment: awk -v would undo the doubled backslashes.
    REG_KEY="[$2]" REG_ENTRY=$3 awk '
        BEGIN { key = ENVIRON["REG_KEY"]; entry = ENVIRON["REG_ENTRY"] }
        /^\[/ { inside = (substr($0, 1, length(key)) == key); next }
        inside && substr($0, 1, length(entry)) == entry { found = 1; exit }
        END { exit !found }' "$1"
}

# A prepared prefix holds the stamp, a finished first boot and everything
# added to it; anything less (a boot that was killed, a step that failed in an
# older runner) is made again.
template_ok() { # PREFIX
    local p=$1 f
    [ -f "$p/.ready" ] && [ "$(cat "$p/.ready")" = "$template_stamp" ] || return 1
    for f in .update-timestamp system.reg user.reg userdef.reg \
        drive_c/windows/system32/kernel32.dll drive_c/windows/Fonts/tahoma.ttf \
        drive_c/windows/Fonts/marlett.ttf; do
        [ -s "$p/$f" ] || return 1
    done
    reg_has "$p/user.reg" 'Software\\Wine\\X11 Driver' '"Managed"="N"' &&
        reg_has "$p/user.reg" 'Software\\Wine\\Fonts\\Replacements' '"MS UI Gothic"="IPAPGothic"' &&
        reg_has "$p/system.reg" 'Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes' \
            '"MS Shell Dlg"="MS UI Gothic"' &&
        reg_has "$p/system.reg" \
            'Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink' '"Tahoma"='
}

# The template is made beside its place and moved there only once complete
# and checked, so a run cut short leaves no half prefix for the next one.
make_template() {
    local new=$root/template.new log=$root/template.log reg
    : >"$log"
    rm -rf "$new"
    booting=$new
    step "prefix: first boot" "$log" env WINEPREFIX="$new" wineboot -i
    # Without a window manager Wine waits ~2 s whenever it hides a window
    # with a caption; unmanaged windows avoid that.
    step "prefix: unmanaged windows" "$log" env WINEPREFIX="$new" wine reg add \
        'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
    # Wine does not look into fonts-wine's folder by itself; from the
    # prefix's Fonts folder it takes Marlett (the caption buttons), Tahoma
    # and the rest.
    local wine_fonts=/usr/share/wine/fonts
    if [ ! -d "$wine_fonts" ]; then
        fail "prefix: Wine fonts" "$log" "$wine_fonts is missing (tools/setup.sh installs fonts-wine)"
    fi
    step "prefix: Wine fonts" "$log" cp "$wine_fonts"/*.ttf "$new/drive_c/windows/Fonts/"
    reg=$new/tandrel-fonts.reg
    step "prefix: Japanese fonts" "$log" python3 "$here/wine_fonts_reg.py" "$reg"
    step "prefix: Japanese fonts" "$log" env WINEPREFIX="$new" wine regedit /S \
        "$(WINEPREFIX=$new winepath -w "$reg")"
    rm -f "$reg"
    # The registry reaches its files when the server ends.
    step "prefix: shut down" "$log" env WINEPREFIX="$new" wineserver -w
    booting=""
    echo "$template_stamp" >"$new/.ready"
    if ! template_ok "$new"; then
        fail "prefix: check" "$log" "$new lacks a key or a font it must hold"
    fi
    rm -rf "$template"
    mv "$new" "$template"
}

prepare_template() {
    # One template per build tree; the lock keeps parallel first runs apart.
    exec 9>"$root/template.lock"
    flock 9
    if ! template_ok "$template"; then
        make_template
    fi
    flock -u 9
    exec 9>&-
}

if [ -n "${TANDREL_PREFIX:-}" ]; then
    if ! template_ok "$TANDREL_PREFIX"; then
        prepare_template
        rm -rf "$TANDREL_PREFIX"
        cp -a "$template" "$TANDREL_PREFIX"
    fi
    export WINEPREFIX=$TANDREL_PREFIX
else
    prepare_template
    private_prefix=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-prefix.XXXXXX")
    rmdir "$private_prefix"
    # Hard links keep the copy cheap; files Wine rewrites in place are copied.
    cp -al "$template" "$private_prefix"
    for f in "$private_prefix"/*.reg "$private_prefix"/drive_c/windows/*.ini; do
        [ -e "$f" ] || continue
        rm -f "$f"
        cp -a "$template/${f#"$private_prefix"/}" "$f"
    done
    export WINEPREFIX=$private_prefix
fi

if [ -n "${TANDREL_LOGPIXELS:-}" ]; then
    step "prefix: DPI" "$run_logs/prefix.log" wine reg add 'HKCU\Control Panel\Desktop' \
        /v LogPixels /t REG_DWORD /d "$TANDREL_LOGPIXELS" /f
    # The new DPI is read by the next server. This one may have ended by
    # itself already, and then -k finds nothing to end: not a failure.
    wineserver -k >>"$run_logs/prefix.log" 2>&1 || true
    step "prefix: DPI" "$run_logs/prefix.log" wineserver -w
fi

# --- X input -----------------------------------------------------------------
if [ "${TANDREL_INPUT:-}" = x ]; then
    xinput=${TANDREL_XINPUT_SERVER:-$(dirname "$program_dir")/host/tandrel-xinput}
    if [ ! -x "$xinput" ]; then
        fail "X input" /dev/null "TANDREL_INPUT=x needs $xinput (built with the windows preset)"
    fi
    xinput_dir=$(mktemp -d)
    "$xinput" "$xinput_dir/port" >"$run_logs/xinput.log" 2>&1 &
    xinput_pid=$!
    for _ in $(seq 1 200); do
        if [ -s "$xinput_dir/port" ] || ! kill -0 "$xinput_pid" 2>/dev/null; then break; fi
        sleep 0.02
    done
    if [ ! -s "$xinput_dir/port" ]; then
        fail "X input" "$run_logs/xinput.log" "$xinput gave no port within 4 s"
    fi
    TANDREL_XINPUT_PORT=$(cat "$xinput_dir/port")
    export TANDREL_XINPUT_PORT
fi

# --- run ---------------------------------------------------------------------
wine "$program" "$@" &
child=$!
trap 'kill "$child" 2>/dev/null; exit 143' TERM INT HUP
rc=0
wait "$child" || rc=$?
exit "$rc"
