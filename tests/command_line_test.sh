#!/usr/bin/env bash
# The program as a command: --version and --help answer on standard output with exit code 0, whatever
# comes before them; a command line it cannot follow says why and gives the usage on standard error with
# exit code 2. The usage names the command the way it was invoked.
# Usage: command_line_test.sh TALLYVANE VERSION
set -u
exe=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# case ARGS... : the program's standard output, error output and exit code in out, err and rc.
case_() {
  "$@" >"$work/out" 2>"$work/err"
  echo $? >"$work/rc"
}
# expect RC OUT_FIRST_LINE ERR_FIRST_LINE -- ARGS...
expect() {
  local rc=$1 out=$2 err=$3
  shift 4
  case_ "$@"
  [ "$(cat "$work/rc")" = "$rc" ] || fail "$*: exit code $(cat "$work/rc"), expected $rc"
  [ "$(head -n1 "$work/out")" = "$out" ] || fail "$*: standard output begins '$(head -n1 "$work/out")', expected '$out'"
  [ "$(head -n1 "$work/err")" = "$err" ] || fail "$*: error output begins '$(head -n1 "$work/err")', expected '$err'"
}

usage="usage: $exe [--program-dir DIR] [--profile FILE] [--deployment FILE]"
expect 0 "Tallyvane $version" "" -- "$exe" --version
expect 0 "Tallyvane $version" "" -- "$exe" --profile "$work/p.ini" --version
expect 0 "$usage" "" -- "$exe" --help
expect 2 "" "$exe: unknown option --bogus" -- "$exe" --bogus
expect 2 "" "$exe: --script needs a value" -- "$exe" --script
# The error output goes on with the usage.
case_ "$exe" --bogus
sed -n 2p "$work/err" | grep -qxF "$usage" || fail "--bogus: no usage after the reason: $(cat "$work/err")"
# The usage lists every option the program takes.
case_ "$exe" --help
for option in --script --program-dir --profile --deployment --online --help --version; do
  grep -qE "^  $option( |\$)" "$work/out" || fail "--help does not explain $option"
done

# Invoked by another name (a link, as a package might install it), it says that name.
ln -s "$exe" "$work/tallyvane"
(cd "$work" && ./tallyvane --help >out 2>err)
head -n1 "$work/out" | grep -q '^usage: \./tallyvane ' || fail "the usage of ./tallyvane: $(head -n1 "$work/out")"
exit $failed
