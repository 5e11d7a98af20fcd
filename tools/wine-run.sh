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
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM.exe [ARGS...]" >&2
    exit 2
fi
program=$1
shift

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program_dir=$(cd "$(dirname "$program")" && pwd)
root=${TANDREL_WINE_ROOT:-$(dirname "$program_dir")/wine}
mkdir -p "$root"
template=$root/template

export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Mono/Gecko installers (offline machines) and no menu or desktop entries.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${TANDREL_DLLOVERRIDES:+;$TANDREL_DLLOVERRIDES}"
export LANG=${TANDREL_LANG:-ja_JP.UTF-8}
export LC_ALL=$LANG

started_xvfb=""
private_prefix=""
xinput_pid=""
xinput_dir=""
cleanup() {
    if [ -n "$xinput_pid" ]; then
        kill "$xinput_pid" 2>/dev/null
        wait "$xinput_pid" 2>/dev/null
    fi
    if [ -n "$xinput_dir" ]; then
        rm -rf "$xinput_dir"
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
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# --- display -----------------------------------------------------------------
if [ -n "${TANDREL_DISPLAY:-}" ]; then
    export DISPLAY=$TANDREL_DISPLAY
else
    # shellcheck source=tools/lib/xvfb.sh
    . "$here/lib/xvfb.sh"
    if ! xvfb_start started_xvfb "${TANDREL_SCREEN:-1280x1024x24}"; then
        echo "wine-run: Xvfb did not start" >&2
        exit 3
    fi
    export DISPLAY=$xvfb_display
fi

# --- prefix ------------------------------------------------------------------
# Bumped whenever the template's contents change, so older build trees
# prepare theirs again.
template_stamp="tandrel-template 5: unmanaged, Wine fonts, Japanese UI fonts, one linked file"

template_ready() { # PREFIX
    [ -f "$1/.ready" ] && [ "$(cat "$1/.ready")" = "$template_stamp" ]
}

# The Japanese Windows UI fonts are not here; the proportional IPA P Gothic
# is the closest in widths (the monospaced IPA Gothic, Wine's fallback,
# makes every label far wider than on Windows). Replacements give the
# missing faces as aliases; the font links give Tahoma and the dialog fonts
# their Japanese glyphs from it, as MS UI Gothic does on Windows.
map_japanese_fonts() {
    # Wine does not look into fonts-wine's folder by itself; from the
    # prefix's Fonts folder it takes Marlett (the caption buttons), Tahoma
    # and the rest.
    local wine_fonts=/usr/share/wine/fonts
    if [ -d "$wine_fonts" ]; then
        cp "$wine_fonts"/*.ttf "$template/drive_c/windows/Fonts/"
    else
        echo "wine-run: $wine_fonts is missing (tools/setup.sh installs fonts-wine)" >&2
    fi
    local reg=$template/tandrel-fonts.reg
    python3 - "$reg" <<'PY'
import sys
def multi(*items):
    data = "".join(i + "\0" for i in items) + "\0"
    raw = data.encode("utf-16-le")
    return "hex(7):" + ",".join(f"{b:02x}" for b in raw)
# One linked file, as MS UI Gothic's one file on Windows. The monospaced IPA
# Gothic holds no glyph the proportional one lacks, yet a second entry gets
# loaded (0.45 MiB) whenever Wine looks for a glyph no font has: its edit
# control asks for the widths of characters 0 to 255 when given a font.
link = multi("ipagp.ttf,IPAPGothic")
lines = ["Windows Registry Editor Version 5.00", ""]
lines += ["[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]"]
for face, to in [("MS UI Gothic", "IPAPGothic"), ("MS PGothic", "IPAPGothic"),
                 ("ＭＳ Ｐゴシック", "IPAPGothic"), ("MS Gothic", "IPAGothic"),
                 ("ＭＳ ゴシック", "IPAGothic"), ("Meiryo UI", "IPAPGothic")]:
    lines.append(f'"{face}"="{to}"')
lines += ["", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]"]
for face, to in [("MS Shell Dlg", "MS UI Gothic"), ("MS Shell Dlg 2", "Tahoma")]:
    lines.append(f'"{face}"="{to}"')
lines += ["", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]"]
# Bold faces are linked by their full names (window captions use Tahoma Bold).
for face in ["Tahoma", "Tahoma Bold", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif",
             "Segoe UI", "Segoe UI Bold", "MS UI Gothic"]:
    lines.append(f'"{face}"={link}')
open(sys.argv[1], "w", encoding="utf-16").write("\r\n".join(lines) + "\r\n")
PY
    WINEPREFIX=$template wine regedit /S "$(WINEPREFIX=$template winepath -w "$reg")" >/dev/null 2>&1
    rm -f "$reg"
}

prepare_template() {
    # One template per build tree; the lock keeps parallel first runs apart.
    exec 9>"$root/template.lock"
    flock 9
    if ! template_ready "$template"; then
        rm -rf "$template"
        WINEPREFIX=$template wineboot -i >/dev/null 2>&1
        # Without a window manager Wine waits ~2 s whenever it hides a window
        # with a caption; unmanaged windows avoid that.
        WINEPREFIX=$template wine reg add 'HKCU\Software\Wine\X11 Driver' \
            /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        map_japanese_fonts
        WINEPREFIX=$template wineserver -w
        echo "$template_stamp" >"$template/.ready"
    fi
    flock -u 9
    exec 9>&-
}

if [ -n "${TANDREL_PREFIX:-}" ]; then
    export WINEPREFIX=$TANDREL_PREFIX
    if ! template_ready "$WINEPREFIX"; then
        prepare_template
        rm -rf "$WINEPREFIX"
        cp -a "$template" "$WINEPREFIX"
    fi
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
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$TANDREL_LOGPIXELS" /f >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
fi

# --- X input -----------------------------------------------------------------
if [ "${TANDREL_INPUT:-}" = x ]; then
    xinput=${TANDREL_XINPUT_SERVER:-$(dirname "$program_dir")/host/tandrel-xinput}
    if [ ! -x "$xinput" ]; then
        echo "wine-run: TANDREL_INPUT=x needs $xinput (built with the windows preset)" >&2
        exit 3
    fi
    xinput_dir=$(mktemp -d)
    "$xinput" "$xinput_dir/port" &
    xinput_pid=$!
    for _ in $(seq 1 200); do
        if [ -s "$xinput_dir/port" ] || ! kill -0 "$xinput_pid" 2>/dev/null; then break; fi
        sleep 0.02
    done
    if [ ! -s "$xinput_dir/port" ]; then
        echo "wine-run: the X input side did not start" >&2
        exit 3
    fi
    TANDREL_XINPUT_PORT=$(cat "$xinput_dir/port")
    export TANDREL_XINPUT_PORT
fi

# --- run ---------------------------------------------------------------------
wine "$program" "$@" &
child=$!
trap 'kill "$child" 2>/dev/null; exit 143' TERM INT HUP
wait "$child"
rc=$?
exit "$rc"
