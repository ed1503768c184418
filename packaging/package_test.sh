#!/usr/bin/env bash
# The package as a user gets it: builds the .deb, checks it with lintian (errors fail), unpacks it into a
# scratch root with dpkg -x and runs what it installed from outside the build tree:
# - the program on installed_program.tvs, which needs the region data and writes the blacklist dialog's
#   province choice, with nothing written into the installed tree;
# - the program's modules, found from the installed program: the desktop start loads the desktop module
#   (without a display it says so), a script with --online the HTTP module; the package depends on the
#   libraries the modules link;
# - a host program built against the two libraries through their pkg-config files.
# Usage: package_test.sh BUILD_DIR PACKAGING_SOURCE_DIR
set -euo pipefail
build=$1
here=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/tallyvane_*.deb)
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2)

root=$work/root
dpkg -x "$deb" "$root"
for path in usr/bin/tallyvane usr/lib/tallyvane/tallyvane-desktop.so usr/lib/tallyvane/tallyvane-http.so \
            usr/share/tallyvane/add.dat usr/share/tallyvane/help.txt \
            usr/share/applications/tallyvane.desktop usr/share/icons/hicolor/256x256/apps/tallyvane.png \
            usr/share/man/man1/tallyvane.1.gz; do
  test -e "$root/$path" || { echo "missing in the package: $path"; exit 1; }
done
ls "$root"/usr/share/tallyvane/addrdat/*.dll >/dev/null
installed_tree() { (cd "$root" && find . -printf '%p %s %T@\n' | sort); }
installed_tree >"$work/tree.before"

mkdir "$work/run"
cp "$here/installed_numbers.txt" "$work/run/"
(cd "$work/run" && env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
   "$root/usr/bin/tallyvane" --script "$here/installed_program.tvs" >"$work/transcript.txt")
diff -u "$here/installed_program.expected" "$work/transcript.txt"
test -s "$work/data/Tallyvane/sheng.txt" || { echo "sheng.txt is not in \$XDG_DATA_HOME/Tallyvane/"; exit 1; }
# The modules are nothing to the package's dependencies unless dpkg-shlibdeps saw them.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libcurl4; do
  grep -qE "(^|, )$library( |,|\$)" <<<"$depends" || { echo "the package does not depend on $library: $depends"; exit 1; }
done
(cd "$work/run" && env -u DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/tallyvane" 2>"$work/desktop.err") && exit 1
grep -q '^Tallyvane: no display to open windows on' "$work/desktop.err" || { cat "$work/desktop.err"; exit 1; }
printf 'show\n' >"$work/show.tvs"
printf '[Deployment]\nStartPage = http://127.0.0.1:9/start.htm\n' >"$work/deployment.ini"
(cd "$work/run" && env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
   "$root/usr/bin/tallyvane" --deployment "$work/deployment.ini" --script "$work/show.tvs" --online \
   >/dev/null 2>"$work/online.err")
[ ! -s "$work/online.err" ] || { cat "$work/online.err"; exit 1; }
installed_tree | diff -u "$work/tree.before" - || { echo "the program wrote into its installed folders"; exit 1; }

export PKG_CONFIG_PATH=$root/usr/lib/pkgconfig
# shellcheck disable=SC2046  # the flags are separate words
c++ -std=c++17 -o "$work/host" "$here/host_program.cpp" $(pkg-config --cflags --libs contactscan vellumark)
printf '%%%%Creator:(Plexoria)\n%%%%Title: page\n' >"$work/page.ps"
LD_LIBRARY_PATH=$root/usr/lib "$work/host" "$work/page.ps" "$work/copy.ps" | grep -qx '13800001234 copied'
grep -qx '%%IHaveAMd5Already' "$work/copy.ps"
echo "package $(basename "$deb"): lintian clean of errors, installs and runs"
