#!/usr/bin/env bash
# tools/run.sh as a newcomer runs it, without a display: it must finish with
# exit code 0, print the picked values and the clipboard text, leave the
# three screenshots, and leave no process behind (no Xvfb, no wineserver,
# no Wine program).
#
#   run_demo_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# Every process run.sh starts inherits this mark, so what is left can be
# found without guessing at names.
mark=tandrel-run-test-$$-$RANDOM
env -u DISPLAY CI=true TANDREL_RUN_MARK="$mark" TANDREL_RUN_SHOTS="$work/shots" \
    "$src/tools/run.sh" </dev/null >"$work/out.log" 2>&1
rc=$?
# Wine's console writes CRLF.
sed -i 's/\r$//' "$work/out.log"
cat "$work/out.log"
[ "$rc" -eq 0 ] || fail "run.sh exited with $rc"

left=()
for p in /proc/[0-9]*; do
    if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "TANDREL_RUN_MARK=$mark"; then
        left+=("${p#/proc/}: $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)")
    fi
done
if [ "${#left[@]}" -gt 0 ]; then
    fail "processes left behind:"
    printf '  %s\n' "${left[@]}" >&2
    for l in "${left[@]}"; do kill "${l%%:*}" 2>/dev/null; done
fi

grep -q '^demo: picked (decimal / hexadecimal): [0-9]\+ [0-9]\+ [0-9]\+  /  [0-9A-F]\{2\} [0-9A-F]\{2\} [0-9A-F]\{2\}$' \
    "$work/out.log" || fail "no picked values printed"
grep -q '^demo: clipboard: .\+' "$work/out.log" || fail "no clipboard text printed"
for name in 1-pick 2-values 3-fields; do
    png=$work/shots/$name.png
    grep -qF "$png" "$work/out.log" || fail "the path of $name.png is not printed"
    if ! identify -format '%m %w %h\n' "$png" >"$work/id" 2>/dev/null; then
        fail "$name.png is missing or not a picture"
        continue
    fi
    read -r kind w h <"$work/id"
    [ "$kind" = PNG ] && [ "$w" -ge 100 ] && [ "$h" -ge 80 ] || fail "$name.png is $kind ${w}x$h"
done
exit "$status"
