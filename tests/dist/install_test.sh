#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch folder (or, with "deb", builds the Debian
# package and unpacks it there with dpkg -x) and checks what a desktop needs:
# the programs, the web view module, a valid desktop entry, valid AppStream
# metainfo, the icons at their sizes and the man pages.
#
#   install_test.sh BUILD_DIR [deb]
set -euo pipefail
build=$1
mode=${2:-install}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = deb ]; then
  # Quick compression: the test build's programs are large.
  (cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" \
      -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
  deb=$(ls "$scratch"/pkg/tunebrook_*.deb) || fail "no package made"
  [ "$(dpkg-deb -f "$deb" Package)" = tunebrook ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Section)" = sound ] || fail "section"
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libc6 libqt6widgets6 libqt6dbus6 libmpv2 libavcodec59 libtag1v5 libsdl2-2.0-0 libfftw3-single3 libprojectm; do
    case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
  done
  dpkg -x "$deb" "$scratch/root"
  prefix="$scratch/root/usr"
  echo "package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
  echo "Depends: $depends"
else
  cmake --install "$build" --prefix "$scratch/root/usr" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install"; }
  prefix="$scratch/root/usr"
fi

files=(
  bin/tunebrook
  bin/tunebrook-disc
  lib/tunebrook/tunebrook-web.so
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
