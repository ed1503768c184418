#!/usr/bin/env bash
# The program's two modules, the desktop backend (Qt) and the HTTP client (libcurl), are loaded by the runs
# that need them and by no other: a script maps neither, a script with --online maps the HTTP module
# alone, a desktop start maps the desktop module. A desktop module that is missing or is not one ends the
# start with one line on standard error and exit code 1; a missing HTTP module fails the requests only.
# Usage: program_modules_test.sh TALLYVANE
set -u
exe=$(realpath "$1")
build=$(dirname "$exe")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

printf 'show\n' >show.tvs
mkdir program
# Requests go to a port of this machine that nobody serves, and fail at once.
printf '[Deployment]\nUpdateUrl = http://127.0.0.1:9/version.txt\nStartPage = http://127.0.0.1:9/start.htm\nNoticeUrl = http://127.0.0.1:9/notice.txt\n' >deployment.ini

# run NAME PROGRAM ARGS...: runs the program with its standard output in NAME.out, its error output in
# NAME.err, its exit code in NAME.rc and the files the dynamic loader opened, one a line, in NAME.maps.
run() {
  local name=$1
  shift
  env LD_DEBUG=files LD_DEBUG_OUTPUT="$work/$name.ld" "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.rc"
  sed -n 's/.*file=\([^ ]*\) .*generating link map.*/\1/p' "$name".ld.* | sort -u >"$name.maps"
}
expect_rc() { [ "$(cat "$1.rc")" = "$2" ] || fail "$1: exit code $(cat "$1.rc"), expected $2; $(cat "$1.err")"; }
maps() { grep -qE "$2" "$1.maps" || fail "$1 did not load $2"; }
maps_not() {
  local loaded
  loaded=$(grep -E "$2" "$1.maps" | tr '\n' ' ')
  [ -z "$loaded" ] || fail "$1 loaded $loaded"
}
script_run() { echo --script show.tvs --program-dir program --profile profile.ini "$@"; }

run script "$exe" $(script_run)
expect_rc script 0
grep -q '^end	102	cancel$' script.out || fail "script: no transcript"
maps_not script 'tallyvane-desktop|tallyvane-http|libQt6|libcurl|libxcb'

run online "$exe" --deployment deployment.ini $(script_run) --online
expect_rc online 0
maps online '/tallyvane-http\.so$'
maps online '^libcurl'
maps_not online 'tallyvane-desktop|libQt6'
[ -s online.err ] && fail "online: $(cat online.err)"

run desktop env -u DISPLAY -u QT_QPA_PLATFORM "$exe"
expect_rc desktop 1
grep -qx 'Tallyvane: no display to open windows on (DISPLAY is not set);.*' desktop.err || fail "desktop: $(cat desktop.err)"
maps desktop '/tallyvane-desktop\.so$'
maps desktop '^libQt6Widgets'
maps_not desktop 'tallyvane-http|libcurl'

# The program on its own, without the modules beside it.
mkdir alone
cp "$exe" alone/Tallyvane
desktop_alone() { run "$1" env -u DISPLAY -u QT_QPA_PLATFORM alone/Tallyvane; }
module=$work/alone/tallyvane-desktop.so
desktop_alone missing
expect_rc missing 1
grep -qx "Tallyvane: cannot start the desktop: $module: cannot open shared object file: No such file or directory" \
  missing.err || fail "missing: $(cat missing.err)"
echo 'not a module' >"$module"
desktop_alone broken
expect_rc broken 1
grep -qx "Tallyvane: cannot start the desktop: $module: .*" broken.err || fail "broken: $(cat broken.err)"
cp "$build/tallyvane-http.so" "$module"
desktop_alone foreign
expect_rc foreign 1
grep -qx "Tallyvane: cannot start the desktop: .*undefined symbol: TallyvaneRunOnDesktop" foreign.err ||
  fail "foreign: $(cat foreign.err)"

# Scripts do not need the modules; requests fail as they would without a network, said once.
run alone_script alone/Tallyvane $(script_run)
expect_rc alone_script 0
cmp -s script.out alone_script.out || fail "alone_script: another transcript"
run alone_online alone/Tallyvane --deployment deployment.ini $(script_run) --online
expect_rc alone_online 0
cmp -s online.out alone_online.out || fail "alone_online: another transcript"
grep -qx "Tallyvane: requests cannot be made: $work/alone/tallyvane-http.so: cannot open shared object file: No such file or directory" \
  alone_online.err && [ "$(wc -l <alone_online.err)" = 1 ] || fail "alone_online: $(cat alone_online.err)"

exit $failed
