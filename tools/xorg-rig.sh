#!/usr/bin/env bash
# Multi-monitor rig: Xorg with the dummy video driver on a free display, its
# RandR outputs set to a monitor layout; runs a command with TANDREL_DISPLAY
# (and TANDREL_RIG_LAYOUT) set, then stops Xorg. Xvfb cannot do this: all its
# heads sit at (0, 0).
#
#   tools/xorg-rig.sh LAYOUT COMMAND [ARGS...]
#
# LAYOUT lists the monitors in X coordinates, separated by commas, each as
# WxH+X+Y; the one ending in '*' is the primary, whose top-left Windows puts
# at (0, 0). Example, a monitor left of the primary:
#   800x600+0+0,1024x768+800+0*
#
# Needs root (Xorg), xserver-xorg-video-dummy, x11-xserver-utils (xrandr),
# x11-utils (xdpyinfo) and gtf. The command's exit code is passed on.
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 LAYOUT COMMAND [ARGS...]" >&2
    exit 2
fi
layout=$1
shift

fail() {
    echo "xorg-rig: $*" >&2
    exit 4
}

[ "$(id -u)" = 0 ] || fail "Xorg needs root"
for tool in Xorg xrandr xdpyinfo gtf; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

# --- the layout ----------------------------------------------------------------
declare -a widths heights xs ys
primary=-1
fb_w=0
fb_h=0
IFS=',' read -r -a monitors <<<"$layout"
for i in "${!monitors[@]}"; do
    m=${monitors[$i]}
    if [[ $m == *'*' ]]; then
        primary=$i
        m=${m%'*'}
    fi
    [[ $m =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "bad monitor '$m' in '$layout'"
    widths[i]=${BASH_REMATCH[1]}
    heights[i]=${BASH_REMATCH[2]}
    xs[i]=${BASH_REMATCH[3]}
    ys[i]=${BASH_REMATCH[4]}
    r=$((xs[i] + widths[i]))
    b=$((ys[i] + heights[i]))
    [ $r -gt $fb_w ] && fb_w=$r
    [ $b -gt $fb_h ] && fb_h=$b
done
[ ${#monitors[@]} -le 16 ] || fail "the dummy driver has 16 outputs"
[ "$primary" -ge 0 ] || fail "no primary ('*') in '$layout'"

# --- a free display --------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-rig.XXXXXX")
xorg_pid=""
# shellcheck disable=SC2317 # invoked by the EXIT trap
cleanup() {
    if [ -n "$xorg_pid" ]; then
        kill "$xorg_pid" 2>/dev/null
        wait "$xorg_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The lock keeps parallel rigs from choosing the same number.
exec 8>"${TMPDIR:-/tmp}/tandrel-rig.lock"
flock 8
display=""
for n in $(seq 40 99); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=:$n
        break
    fi
done
[ -n "$display" ] || { flock -u 8; fail "no free display"; }

cat >"$work/xorg.conf" <<CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5-1000
    VertRefresh 5-200
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
EndSection
CONF

Xorg "$display" -config "$work/xorg.conf" -configdir "$work" -logfile "$work/xorg.log" \
    -noreset -nolisten tcp -novtswitch >/dev/null 2>&1 &
xorg_pid=$!
up=""
for _ in $(seq 1 100); do
    if xdpyinfo -display "$display" >/dev/null 2>&1; then
        up=1
        break
    fi
    kill -0 "$xorg_pid" 2>/dev/null || break
    sleep 0.1
done
flock -u 8
exec 8>&-
[ -n "$up" ] || {
    tail -n 20 "$work/xorg.log" >&2
    fail "Xorg did not start on $display"
}

# --- the monitors ----------------------------------------------------------------
args=(--fb "${fb_w}x${fb_h}")
declare -A made
for i in "${!monitors[@]}"; do
    w=${widths[$i]}
    h=${heights[$i]}
    mode="tandrel_${w}x${h}"
    if [ -z "${made[$mode]:-}" ]; then
        # gtf prints: Modeline "name" clock h1 h2 h3 h4 v1 v2 v3 v4 flags...
        read -r -a line <<<"$(gtf "$w" "$h" 60 | grep Modeline)"
        DISPLAY=$display xrandr --newmode "$mode" "${line[@]:2}" || fail "mode $mode"
        made[$mode]=1
    fi
    DISPLAY=$display xrandr --addmode "DUMMY$i" "$mode" || fail "output DUMMY$i"
    args+=(--output "DUMMY$i" --mode "$mode" --pos "${xs[$i]}x${ys[$i]}")
    [ "$i" = "$primary" ] && args+=(--primary)
done
for i in $(seq ${#monitors[@]} 15); do
    args+=(--output "DUMMY$i" --off)
done
DISPLAY=$display xrandr "${args[@]}" || fail "xrandr ${args[*]}"
# The dummy outputs' "connected" state is refreshed only by a poll; Wine
# reads the state without polling, so one more query makes it see them.
DISPLAY=$display xrandr >/dev/null || fail "xrandr query"

# --- the command -------------------------------------------------------------------
TANDREL_DISPLAY=$display TANDREL_RIG_LAYOUT=$layout "$@"
exit $?
