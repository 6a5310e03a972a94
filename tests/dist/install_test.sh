#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch folder (or, with "deb", builds the Debian
# package and unpacks it there with dpkg -x) and checks what a desktop needs:
# the programs, the web view module, a valid desktop entry, valid AppStream
# metainfo, the icons at their sizes and the man pages; of the packages, what
# goes into which, what each depends on, and what lintian and hardening-check
# say.
#
#   install_test.sh BUILD_DIR [deb]
set -euo pipefail
build=$(cd "$1" && pwd)
mode=${2:-install}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = deb ]; then
  # Quick compression: the test build's programs are large.
  (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" \
      -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
  gui=$(ls "$scratch"/pkg/tunebrook_*.deb) || fail "no tunebrook package made"
  cli=$(ls "$scratch"/pkg/tunebrook-disc_*.deb) || fail "no tunebrook-disc package made"
  [ "$(ls "$scratch"/pkg/*.deb | wc -l)" = 2 ] || fail "packages made: $(ls "$scratch"/pkg/*.deb)"
  [ "$(dpkg-deb -f "$gui" Package)" = tunebrook ] || fail "package name"
  [ "$(dpkg-deb -f "$gui" Section)" = sound ] || fail "section"
  [ "$(dpkg-deb -f "$cli" Package)" = tunebrook-disc ] || fail "command-line package name"
  version=$(dpkg-deb -f "$gui" Version)
  gui_depends=$(dpkg-deb -f "$gui" Depends)
  cli_depends=$(dpkg-deb -f "$cli" Depends)
  for lib in libc6 libqt6widgets6 libqt6dbus6 libmpv2 libtag1v5 libprojectm "tunebrook-disc (= $version)"; do
    case "$gui_depends" in *"$lib"*) ;; *) fail "tunebrook's Depends lacks $lib: $gui_depends" ;; esac
  done
  for lib in libc6 libqt6core6 libavcodec59 libtag1v5; do
    case "$cli_depends" in *"$lib"*) ;; *) fail "tunebrook-disc's Depends lacks $lib: $cli_depends" ;; esac
  done
  # A disc author's server gets no window, browser, video or visualisation
  # libraries with the command line.
  for lib in libqt6widgets libqt6webengine libqt6opengl libmpv libprojectm; do
    case "$cli_depends" in *"$lib"*) fail "tunebrook-disc depends on $lib: $cli_depends" ;; esac
  done
  # Each file in the package it belongs to.
  gui_files=$(dpkg-deb -c "$gui" | awk '{ print $6 }')
  cli_files=$(dpkg-deb -c "$cli" | awk '{ print $6 }')
  for f in ./usr/bin/tunebrook-disc ./usr/share/man/man1/tunebrook-disc.1.gz \
           ./usr/share/bash-completion/completions/tunebrook-disc ./usr/share/tunebrook/languages/German.lng \
           ./usr/share/doc/tunebrook-disc/copyright ./usr/share/doc/tunebrook-disc/changelog.Debian.gz; do
    grep -qx "$f" <<<"$cli_files" || fail "tunebrook-disc lacks $f"
    ! grep -qx "$f" <<<"$gui_files" || fail "tunebrook has $f too"
  done
  for f in ./usr/bin/tunebrook ./usr/share/man/man1/tunebrook.1.gz ./usr/share/applications/tunebrook.desktop \
           ./usr/share/doc/tunebrook/copyright ./usr/share/doc/tunebrook/changelog.Debian.gz; do
    grep -qx "$f" <<<"$gui_files" || fail "tunebrook lacks $f"
  done
  grep -q 'tunebrook-web\.so$' <<<"$gui_files" || fail "tunebrook lacks its web view module"
  grep -q 'tunebrook-vis\.so$' <<<"$gui_files" || fail "tunebrook lacks its visualisation module"
  grep -q 'tunebrook-checks\.so$' <<<"$cli_files" || fail "tunebrook-disc lacks its picture and document checks"
  ! grep -q 'tunebrook-checks\.so$' <<<"$gui_files" || fail "tunebrook has the command line's checks module"
  # Nothing in the packages runs ldconfig or any other maintainer script.
  for deb in "$gui" "$cli"; do
    scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'post|pre' || true)
    [ -z "$scripts" ] || fail "$(basename "$deb") has maintainer scripts: $scripts"
  done
  # The changelog is the one NEWS makes, and names the package's version.
  dpkg -x "$gui" "$scratch/root"
  dpkg -x "$cli" "$scratch/root"
  prefix="$scratch/root/usr"
  head -1 <(zcat "$prefix/share/doc/tunebrook/changelog.Debian.gz") | grep -q "^tunebrook ($version) " ||
    fail "changelog: $(zcat "$prefix/share/doc/tunebrook/changelog.Debian.gz" | head -1)"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$prefix/share/doc/tunebrook-disc/copyright" || fail "copyright is not machine-readable"
  # What a distribution's checker says: no error and no warning.
  if command -v lintian >/dev/null; then
    tags=$(lintian --pedantic --tag-display-limit 0 "$gui" "$cli" 2>&1 | grep -E '^[EW]: ' || true)
    [ -z "$tags" ] || fail "lintian: $tags"
  fi
  # Hardening: every binary is a position-independent executable (the
  # module a shared object), stack-protected, with read-only relocations
  # bound at start. Control-flow protection is not asked: Debian 12's own C
  # start files lack it, so no program linked there can have it. Checked
  # libc functions are asked of the window program of an optimised build;
  # the command line and the module call libc only where the optimiser
  # either proves the size or cannot know it, which hardening-check counts
  # as "only unprotected functions" (lintian's hardening-no-fortify-functions).
  check=(hardening-check --quiet --nocfprotection)
  fortify=()
  grep -q '^CMAKE_BUILD_TYPE:STRING=Debug$' "$build/CMakeCache.txt" && fortify=(--nofortify)
  "${check[@]}" "${fortify[@]}" "$prefix/bin/tunebrook" || fail "hardening-check tunebrook"
  "${check[@]}" --nofortify "$prefix/bin/tunebrook-disc" "$prefix"/lib/*/tunebrook/tunebrook-web.so \
    "$prefix"/lib/*/tunebrook/tunebrook-vis.so "$prefix"/lib/*/tunebrook/tunebrook-checks.so ||
    fail "hardening-check"
  echo "packages: $(basename "$gui") $(du -h "$gui" | cut -f1), $(basename "$cli") $(du -h "$cli" | cut -f1)"
  echo "tunebrook Depends: $gui_depends"
  echo "tunebrook-disc Depends: $cli_depends"
else
  cmake --install "$build" --prefix "$scratch/root/usr" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install"; }
  prefix="$scratch/root/usr"
fi

files=(
  bin/tunebrook
  bin/tunebrook-disc
  share/applications/tunebrook.desktop
  share/metainfo/org.tunebrook.Tunebrook.metainfo.xml
  share/icons/hicolor/scalable/apps/tunebrook.svg
  share/man/man1/tunebrook.1.gz
  share/man/man1/tunebrook-disc.1.gz
  share/tunebrook/languages/English.lng
  share/tunebrook/languages/German.lng
  share/bash-completion/completions/tunebrook-disc
  share/zsh/vendor-completions/_tunebrook-disc
  share/fish/vendor_completions.d/tunebrook-disc.fish
)
for size in 16 22 24 32 48 64 128 256 512; do
  files+=("share/icons/hicolor/${size}x${size}/apps/tunebrook.png")
done
for f in "${files[@]}"; do [ -f "$prefix/$f" ] || fail "missing $f"; done
for module in web vis checks; do
  compgen -G "$prefix/lib/*/tunebrook/tunebrook-$module.so" >/dev/null ||
    compgen -G "$prefix/lib/tunebrook/tunebrook-$module.so" >/dev/null || fail "missing the $module module"
done
for f in bin/tunebrook bin/tunebrook-disc; do [ -x "$prefix/$f" ] || fail "$f is not executable"; done

# Icons: each PNG has the size its folder names.
for size in 16 22 24 32 48 64 128 256 512; do
  got=$(file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/tunebrook.png")
  case "$got" in *"PNG image data, $size x $size"*) ;; *) fail "icon ${size}: $got" ;; esac
done

desktop-file-validate "$prefix/share/applications/tunebrook.desktop" || fail "desktop entry"
entry="$prefix/share/applications/tunebrook.desktop"
grep -q '^MimeType=.*audio/mpeg;.*audio/flac;' "$entry" || fail "MimeType lacks audio"
grep -q '^MimeType=.*application/x-cue;' "$entry" || fail "MimeType lacks CUE sheets"
# Folders stay with the file manager: the entry claims no folder type, and
# the desktop's cache of handlers, built from the installed entry, names
# Tunebrook for no folder.
! grep -q 'inode/' "$entry" || fail "the entry claims folders: $(grep inode/ "$entry")"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
! grep '^inode/' "$prefix/share/applications/mimeinfo.cache" | grep -q tunebrook || fail "folders are handled by Tunebrook"
grep -q '^audio/flac=.*tunebrook.desktop' "$prefix/share/applications/mimeinfo.cache" || fail "FLAC not handled"
# "Open disc…" in the launcher's menu starts the program with its folder dialog.
grep -q '^Actions=open-disc;$' "$entry" || fail "no open-disc action"
action=$(sed -n '/^\[Desktop Action open-disc\]$/,/^\[/p' "$entry")
grep -q '^Name=Open disc…$' <<<"$action" || fail "open-disc action name: $action"
grep -q '^Exec=tunebrook --open-disc$' <<<"$action" || fail "open-disc action command: $action"
for exec_bin in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry"); do
  [ -x "$prefix/bin/$exec_bin" ] || fail "Exec names $exec_bin, which is not installed"
done
appstreamcli validate --no-net "$prefix/share/metainfo/org.tunebrook.Tunebrook.metainfo.xml" || fail "metainfo"
# Its releases come from NEWS: the newest one is this version.
grep -q "<release version=\"$(sed -n 's/^Tunebrook \([0-9.]*\) .*/\1/p' "$(dirname "$0")/../../NEWS" | head -1)\"" \
  "$prefix/share/metainfo/org.tunebrook.Tunebrook.metainfo.xml" || fail "metainfo releases are not NEWS's"

# The man pages render without warnings.
for page in tunebrook tunebrook-disc; do
  out=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -ww -Tutf8 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man page $page: $out"
done

# The installed command-line program runs from where it was put.
"$prefix/bin/tunebrook-disc" --help | grep -q 'Usage: tunebrook-disc' || fail "tunebrook-disc --help"

# The installed language files are the demo disc's, each naming its locale,
# and the installed programs find them beside themselves.
demo=$(dirname "$0")/../../scripts/demo-disc
for lng in English German; do
  cmp -s "$demo/$lng.lng" "$prefix/share/tunebrook/languages/$lng.lng" || fail "$lng.lng differs from the demo disc's"
done
grep -q '^locale=de' "$prefix/share/tunebrook/languages/German.lng" || fail "German.lng names no locale"
said=$(env -u LC_ALL -u LC_MESSAGES -u TUNEBROOK_LANGUAGES LANGUAGE= LANG=de_DE.UTF-8 \
  "$prefix/bin/tunebrook-disc" list "$scratch/no disc" 2>&1 >/dev/null || true)
case "$said" in *"Ordner nicht gefunden"*) ;; *) fail "tunebrook-disc under a German locale said: $said" ;; esac
# The installed bash completion is found by its name, as bash-completion
# loads it, and completes the commands.
(
  # shellcheck source=/dev/null
  source "$prefix/share/bash-completion/completions/tunebrook-disc"
  COMP_WORDS=(tunebrook-disc pl); COMP_CWORD=1
  _tunebrook_disc tunebrook-disc pl tunebrook-disc
  [ "${COMPREPLY[*]}" = play ]
) || fail "the installed bash completion"
echo "$mode: ${#files[@]} files checked"
