#!/usr/bin/env bash
# The packages as a user gets them:
# - builds them twice, in two folders (build-packages, which also runs lintian, where an error or a
#   warning fails, and hardening-check on every ELF file), and compares the two builds byte for byte;
# - checks what they hold: the six packages and their -dbgsym packages, the libraries in the multiarch
#   folder, .pc files with absolute folders, debug information for every ELF file, no build folder in any
#   file, the site-wide deployment file as a conffile, the program's version in the package's;
# - unpacks them into a scratch root and runs what they install from outside the build tree: the
#   program's --version, installed_program.tvs (which needs the region data and writes the blacklist
#   dialog's province choice, with nothing written into the installed tree), its two modules;
# - builds a host program against each library through its pkg-config file alone, runs it, asks
#   dpkg-shlibdeps what it depends on (that library's runtime package, never the workbench), and has apt
#   simulate installing it, packaged with those dependencies: it takes that runtime package alone.
# The compiler cache makes the second build (and any build after the first) take a fraction of the first;
# it also hands the second build the first one's compiled objects, which the cache holds to be the same
# for both folders, so that the comparison proves the rest of the build. CCACHE_DISABLE=1 compares two
# builds that each compile everything (half an hour on two busy cores).
# Usage: package_test.sh SOURCE_DIR
set -euo pipefail
top=$(cd "$1" && pwd)
here=$top/packaging
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

for build in a b; do
  "$here/build-packages" "$work/$build" >"$work/$build.log" 2>&1 || { cat "$work/$build.log"; fail "package build $build"; }
done
out=$work/a
grep '^build-packages: ' "$work/a.log"

# Two builds of one tree in two folders give the same bytes.
(cd "$out" && ls ./*.deb) | sort >"$work/debs"
(cd "$work/b" && ls ./*.deb) | sort | diff -u "$work/debs" - || fail "the two builds made different packages"
while read -r deb; do
  cmp -s "$out/$deb" "$work/b/$deb" || {
    diff <(dpkg-deb -c "$out/$deb") <(dpkg-deb -c "$work/b/$deb") || true
    fail "$deb differs between the two builds"
  }
done <"$work/debs"

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
upstream=${version%-*}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected_debs=$(for p in tallyvane tallyvane-dbgsym libcontactscan1 libcontactscan1-dbgsym libcontactscan-dev \
                         libvellumark1 libvellumark1-dbgsym libvellumark-dev; do
                  echo "./${p}_${version}_$arch.deb"
                done
                echo "./tallyvane-data_${version}_all.deb")
diff -u <(sort <<<"$expected_debs") "$work/debs" || fail "not the packages expected"
deb() { echo "$out/${1}_${version}_$arch.deb"; }

root=$work/root
debug=$work/debug
for file in "$out"/*.deb; do
  case $file in *-dbgsym_*) dpkg-deb -x "$file" "$debug" ;; *) dpkg-deb -x "$file" "$root" ;; esac
done
lib=usr/lib/$triplet
for path in usr/bin/tallyvane $lib/tallyvane/tallyvane-desktop.so $lib/tallyvane/tallyvane-http.so \
            $lib/libcontactscan.so.1 $lib/libVellumark.so.1 $lib/libcontactscan.so $lib/libVellumark.so \
            $lib/pkgconfig/contactscan.pc $lib/pkgconfig/vellumark.pc usr/include/contactscan.h \
            usr/include/vellumark.h etc/tallyvane/deployment.ini usr/share/tallyvane/add.dat \
            usr/share/tallyvane/help.txt usr/share/tallyvane/welcome.htm \
            usr/share/applications/tallyvane.desktop usr/share/icons/hicolor/256x256/apps/tallyvane.png \
            usr/share/metainfo/example.tallyvane.Tallyvane.metainfo.xml usr/share/man/man1/tallyvane.1.gz \
            usr/share/doc/tallyvane/copyright; do
  test -e "$root/$path" || fail "missing in the packages: $path"
done
ls "$root"/usr/share/tallyvane/addrdat/*.dll >/dev/null
grep -q '\.\./' "$root/$lib"/pkgconfig/*.pc && fail ".pc files with ../: $(cat "$root/$lib"/pkgconfig/*.pc)"
dpkg-deb -I "$(deb tallyvane)" conffiles | grep -qx /etc/tallyvane/deployment.ini ||
  fail "/etc/tallyvane/deployment.ini is not a conffile"
grep -q '^License: Expat' "$root/usr/share/doc/tallyvane/copyright" || fail "the copyright file names no licence"
# No package has a maintainer script: the libraries' packages leave ldconfig to dpkg's trigger.
for file in "$out"/*.deb; do
  scripts=$(dpkg-deb --ctrl-tarfile "$file" | tar -t | grep -E 'preinst|postinst|prerm|postrm' || true)
  [ -z "$scripts" ] || fail "$(basename "$file") has maintainer scripts: $scripts"
done
for package in libcontactscan1 libvellumark1; do
  dpkg-deb -I "$(deb "$package")" triggers | grep -qx 'activate-noawait ldconfig' || fail "$package: no ldconfig trigger"
done
# Every ELF file has its debug information in a -dbgsym package, found by its build id.
while read -r elf; do
  id=$(readelf -n "$elf" | sed -n 's/.*Build ID: //p')
  test -s "$debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" || fail "no debug information for $elf"
done < <(find "$root" -type f \( -name '*.so*' -o -path '*/bin/*' \))
# The build folders are nowhere in what the packages hold, the debug information included.
grep -rlF -e "$work/a/source" -e "$work/b/source" "$root" "$debug" && fail "the files above hold the build folder"

# The package's dependencies: the data of the same version, and the libraries the modules link, which
# dpkg-shlibdeps saw in them.
depends=$(dpkg-deb -f "$(deb tallyvane)" Depends)
for dependency in "tallyvane-data (= $version)" libqt6widgets6 libcurl4; do
  grep -qE "(^|, )${dependency//[()]/.}( |,|\$)" <<<"$depends" || fail "tallyvane does not depend on $dependency: $depends"
done

# The installed program, run from outside the build tree.
program=$root/usr/bin/tallyvane
[ "$("$program" --version)" = "Tallyvane $upstream" ] || fail "tallyvane --version: $("$program" --version)"
installed_tree() { (cd "$root" && find . -printf '%p %s %T@\n' | sort); }
installed_tree >"$work/tree.before"
mkdir "$work/run"
cp "$here/installed_numbers.txt" "$work/run/"
in_run() { (cd "$work/run" && env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" "$@"); }
in_run "$program" --script "$here/installed_program.tvs" >"$work/transcript.txt"
diff -u "$here/installed_program.expected" "$work/transcript.txt"
test -s "$work/data/Tallyvane/sheng.txt" || fail "sheng.txt is not in \$XDG_DATA_HOME/Tallyvane/"
# The desktop start loads the desktop module (and, without a display, says so); a script with --online
# the HTTP module. The shipped site-wide deployment file deploys nothing and is no fault.
(cd "$work/run" && env -u DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$work/desktop.err") && fail "a desktop start without a display"
grep -q '^Tallyvane: no display to open windows on' "$work/desktop.err" || fail "$(cat "$work/desktop.err")"
printf 'show\n' >"$work/show.tvs"
printf '[Deployment]\nStartPage = http://127.0.0.1:9/start.htm\n' >"$work/deployment.ini"
in_run "$program" --deployment "$work/deployment.ini" --script "$work/show.tvs" --online >/dev/null 2>"$work/online.err"
[ ! -s "$work/online.err" ] || fail "$(cat "$work/online.err")"
in_run "$program" --deployment "$root/etc/tallyvane/deployment.ini" --script "$work/show.tvs" >/dev/null 2>"$work/site.err"
[ ! -s "$work/site.err" ] || fail "the shipped deployment file: $(cat "$work/site.err")"
installed_tree | diff -u "$work/tree.before" - || fail "the program wrote into its installed folders"

# A host program of each library, built through that library's .pc file alone against the scratch root,
# depends on that library's runtime package (dpkg-shlibdeps, given the package as if it were being built
# beside the host) and on nothing of the workbench.
printf '%%%%Creator:(Plexoria)\n%%%%Title: page\n' >"$work/page.ps"
for library in contactscan:libcontactscan1 vellumark:libvellumark1; do
  pc=${library%%:*}
  package=${library##*:}
  # shellcheck disable=SC2046  # the flags are separate words
  c++ -std=c++17 -o "$work/host_$pc" "$here/host_$pc.cpp" $(
    PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/$lib/pkgconfig PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 \
      PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 pkg-config --cflags --libs "$pc")
  shlibs=$work/shlibs_$pc
  mkdir -p "$shlibs/debian"
  printf 'Source: host\n\nPackage: host\nArchitecture: any\n' >"$shlibs/debian/control"
  dpkg-deb -x "$(deb "$package")" "$shlibs/debian/$package"
  dpkg-deb -e "$(deb "$package")" "$shlibs/debian/$package/DEBIAN"
  host_depends=$(cd "$shlibs" && dpkg-shlibdeps -O -S"debian/$package" "$work/host_$pc" 2>"$work/shlibdeps.err") ||
    fail "dpkg-shlibdeps on a host of $pc: $(cat "$work/shlibdeps.err")"
  host_depends=${host_depends#shlibs:Depends=}
  grep -qE "(^|, )$package \(>= $upstream\)" <<<"$host_depends" || fail "host of $pc: $host_depends"
  grep -q tallyvane <<<"$host_depends" && fail "host of $pc depends on the workbench: $host_depends"
  # Packaged with those dependencies, the host installs with the library's runtime package alone (apt
  # only simulates it).
  host_root=$work/host_$pc.root
  mkdir -p "$host_root/DEBIAN" "$host_root/usr/bin"
  cp "$work/host_$pc" "$host_root/usr/bin/"
  printf 'Package: %s-host\nVersion: 1.0\nArchitecture: %s\nMaintainer: Nobody <nobody@tallyvane.example>\nDepends: %s\nDescription: a host of %s\n' \
    "$pc" "$arch" "$host_depends" "$pc" >"$host_root/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$host_root" "$work/host_$pc.deb" >/dev/null
  installs=$(apt-get install --simulate --no-install-recommends "$work/host_$pc.deb" "$(deb "$package")" 2>&1 |
             sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sort | tr '\n' ' ')
  [ "$installs" = "$(printf '%s\n' "$package" "$pc-host" | sort | tr '\n' ' ')" ] ||
    fail "installing a host of $pc installs: $installs"
done
LD_LIBRARY_PATH=$root/$lib "$work/host_contactscan" | grep -qx 13800001234 || fail "host of contactscan"
LD_LIBRARY_PATH=$root/$lib "$work/host_vellumark" "$work/page.ps" "$work/copy.ps" | grep -qx copied ||
  fail "host of vellumark"
grep -qx '%%IHaveAMd5Already' "$work/copy.ps" || fail "host of vellumark: no marker in the copy"
echo "packages $version: built twice with the same bytes, lintian clean, hardened, install and run"
