# shellcheck shell=bash
# Sourced by the tools that need a private virtual display.
#
# xvfb_start PIDVAR [SCREEN [LOG]]
#   Starts Xvfb on a display number it picks itself (its output to LOG,
#   default nowhere) and puts its process id in the variable PIDVAR at once,
#   so the caller's cleanup can stop it even when the wait below is cut short. Once the server has named its display,
#   sets xvfb_display (":N") and returns 0; 1 when it did not within 5 s.
xvfb_start() {
    local pidvar=$1 screen=${2:-1280x1024x24} log=${3:-/dev/null} display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
        3>"$display_file" >"$log" 2>&1 &
    printf -v "$pidvar" '%s' "$!"
    for _ in $(seq 1 100); do
        if [ -s "$display_file" ]; then break; fi
        sleep 0.05
    done
    xvfb_display=""
    if [ -s "$display_file" ]; then
        xvfb_display=:$(tr -d '[:space:]' <"$display_file")
    fi
    rm -f "$display_file"
    [ -n "$xvfb_display" ]
}
