#!/usr/bin/env bash
# The runner's template prefix cannot be poisoned: a template whose first
# boot was killed, or one that lost a font while keeping its stamp, is made
# again, and the next run in it finds what the runner puts there.
#
#   tools/tests/wine_run_template_test.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$(pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-template-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TANDREL_WINE_ROOT=$work/wine
template=$TANDREL_WINE_ROOT/template

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What every run's prefix must hold, seen from inside Wine.
expect_prepared_run() { # WHEN
    local out
    out=$("$root/tools/wine-run.sh" reg query 'HKCU\Software\Wine\X11 Driver' /v Managed 2>&1) ||
        fail "$1: the run's prefix has no Managed key: $out"
    grep -q 'REG_SZ *N' <<<"$out" || fail "$1: Managed is not N: $out"
    out=$("$root/tools/wine-run.sh" reg query \
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma 2>&1) ||
        fail "$1: the run's prefix has no font link for Tahoma: $out"
    "$root/tools/wine-run.sh" cmd /c 'if exist C:\windows\Fonts\tahoma.ttf (exit 0) else (exit 1)' ||
        fail "$1: the run's prefix has no tahoma.ttf"
    echo "ok: $1"
}

# 1. The first boot is killed halfway, as a timeout or the OOM killer would:
# a wineboot ahead in PATH starts the real one and kills every process of
# its prefix once the prefix has a Windows folder.
mkdir -p "$work/bin"
cat >"$work/bin/wineboot" <<'SHIM'
#!/usr/bin/env bash
PATH=${PATH#*:} wineboot "$@" &
boot=$!
until [ -d "$WINEPREFIX/drive_c/windows/system32" ] || ! kill -0 "$boot" 2>/dev/null; do
    sleep 0.05
done
wineserver -k
wait "$boot"
exit 137
SHIM
chmod +x "$work/bin/wineboot"
rc=0
out=$(PATH=$work/bin:$PATH "$root/tools/wine-run.sh" cmd /c exit 0 2>&1) || rc=$?
[ "$rc" -eq 3 ] || fail "a killed first boot: the runner exited with $rc, not 3: $out"
grep -q "step 'prefix: first boot' failed" <<<"$out" || fail "the runner did not name the step: $out"
grep -q "its log: $TANDREL_WINE_ROOT/template.log" <<<"$out" || fail "no log named: $out"
[ -s "$TANDREL_WINE_ROOT/template.log" ] || fail "the first boot's log is empty"
echo "ok: a killed first boot is reported: $(grep -m1 'failed' <<<"$out")"
expect_prepared_run "the run after a killed first boot"

# 2. A template that keeps its stamp yet lost a font (an older runner
# stamped whatever happened) fails the check and is made again.
rm "$template/drive_c/windows/Fonts/tahoma.ttf"
expect_prepared_run "the run after a font was lost"
[ -s "$template/drive_c/windows/Fonts/tahoma.ttf" ] || fail "the template was not made again"

# 3. A key lost the same way.
sed -i '/^"Managed"="N"/d' "$template/user.reg"
expect_prepared_run "the run after a key was lost"
echo "PASS"
