# shellcheck shell=bash
# Sourced by the tools that run Windows programs: the one Wine environment
# they all share (64-bit, quiet, offline, the Japanese locale by default).
#
# TANDREL_LANG        locale for Wine (default ja_JP.UTF-8, code page 932)
# TANDREL_DLLOVERRIDES  more WINEDLLOVERRIDES entries, after these
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Mono/Gecko installers (offline machines) and no menu or desktop entries.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d${TANDREL_DLLOVERRIDES:+;$TANDREL_DLLOVERRIDES}"
export LANG=${TANDREL_LANG:-ja_JP.UTF-8}
export LC_ALL=$LANG
