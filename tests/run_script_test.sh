#!/usr/bin/env bash
# Runs one end-to-end script: tests/scripts/NAME.tvs is performed by `Tallyvane --script` in a fresh
# folder holding a copy of tests/scripts/fixtures/, with the program folder ./program, the profile
# ./profile.ini and the deployment ./program/deployment.ini, each named on the command line, so that no
# file of the machine (the user's own deployment file or /etc/tallyvane's) takes part. Checks, where present:
#   NAME.expected  the transcript (standard output), exactly
#   NAME.stderr    the error output; its presence means the script must stop with exit code 2
#   NAME.out/      files the script must have written (by `dump`), byte for byte
#   NAME.sha256    checksums of larger written files (sha256sum -c format)
# Usage: run_script_test.sh TALLYVANE SCRIPTS_DIR NAME
set -u
exe=$1
dir=$2
name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dir/fixtures/." "$work/"
mkdir -p "$work/program"
cd "$work" || exit 1

"$exe" --script "$dir/$name.tvs" --program-dir program --profile profile.ini --deployment program/deployment.ini \
  >stdout.txt 2>stderr.txt
rc=$?

failed=0
diff -u "$dir/$name.expected" stdout.txt || failed=1
expected_rc=0
if [ -f "$dir/$name.stderr" ]; then
  expected_rc=2
  diff -u "$dir/$name.stderr" stderr.txt || failed=1
elif [ -s stderr.txt ]; then
  echo "unexpected error output:"
  cat stderr.txt
  failed=1
fi
if [ "$rc" != "$expected_rc" ]; then
  echo "exit code $rc, expected $expected_rc"
  failed=1
fi
if [ -d "$dir/$name.out" ]; then
  for expected in "$dir/$name.out"/*; do
    cmp "$expected" "$work/$(basename "$expected")" || failed=1
  done
fi
if [ -f "$dir/$name.sha256" ]; then
  sha256sum --quiet -c "$dir/$name.sha256" || failed=1
fi
exit $failed
