#!/usr/bin/env bash
# End to end: the game as players install it. Installs the build into a
# temporary prefix with `cmake --install`, checks the installed files (the
# desktop entry and the metainfo pass their validators, the icons have their
# sizes, the manual page is there, the licences are stated in the Debian
# copyright file and the metainfo), starts the installed program under Xvfb
# from a folder without data/ and waits for its first screen in the trace,
# checks that its command line reached the settings file; then builds the
# Debian package with cpack and shows its dependencies and contents.
# Usage: install.sh <path to vintrelplus> <build dir>
set -u
build=${2:-.}
out=$build/e2e-install
. "$(dirname "$0")/common.bash"
for tool in cmake cpack desktop-file-validate appstreamcli dpkg-deb dpkg-shlibdeps identify; do
  command -v "$tool" >/dev/null || { echo "skip: $tool not installed"; exit 77; }
done

# The screen the game opens on (the main menu), as its trace names it.
export FIRST_SCREEN=menu

app_id=org.vintrelplus.VintrelPlus
prefix=$out/prefix
cmake --install "$build" --prefix "$prefix" > "$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "cmake --install"; }

# --- The installed files -------------------------------------------------------
share=$prefix/share
[ -x "$prefix/bin/vintrelplus" ] || fail "no bin/vintrelplus"
for f in sprites.png misc.png tiles.png font8x8.png greetz.txt tune.txt; do
  [ -f "$share/vintrelplus/data/$f" ] || fail "no share/vintrelplus/data/$f"
done
desktop=$share/applications/$app_id.desktop
metainfo=$share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
grep -qx "Exec=vintrelplus" "$desktop" || fail "the desktop entry does not start vintrelplus"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
for size in 16 32 64 128 256; do
  icon=$share/icons/hicolor/${size}x$size/apps/$app_id.png
  [ -f "$icon" ] || fail "no $size px icon"
  [ "$(identify -format %wx%h "$icon")" = "${size}x$size" ] || fail "$icon is not ${size}x$size"
done
manual=$share/man/man6/vintrelplus.6.gz
gzip -t "$manual" || fail "$manual is not a gzip file"
zcat "$manual" | grep -q '^\.TH VINTRELPLUS 6' || fail "$manual is not a section 6 manual page"
# The licences: MIT for the code, CC BY 4.0 for the art, tunes and texts.
copyright=$share/doc/vintrelplus/copyright
[ -f "$copyright" ] || fail "no share/doc/vintrelplus/copyright"
[ "$(head -1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
  || fail "$copyright is not in the machine-readable format"
for licence in MIT CC-BY-4.0; do
  grep -qx "License: $licence" "$copyright" || fail "$copyright has no $licence text"
done
grep -q '<project_license>MIT AND CC-BY-4.0</project_license>' "$metainfo" \
  || fail "the metainfo does not name the project's licences"

# --- The installed program, from anywhere --------------------------------------
installed=$prefix/bin/vintrelplus
version=$("$installed" --version) || fail "--version failed"
echo "installed: $version"
[[ $version =~ ^vintrelplus\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version line '$version'"
"$installed" --no-such-option > "$out/usage.out" 2> "$out/usage.err"
status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with status $status, not 2"
grep -q "^Usage: vintrelplus" "$out/usage.err" || fail "no usage on stderr"
[ ! -s "$out/usage.out" ] || fail "an unknown option printed to stdout"

# The installed game started from an empty folder must find its data in the
# prefix. start_game runs $game without arguments, hence the small launcher.
elsewhere=$out/elsewhere
mkdir -p "$elsewhere"
cat > "$out/launch.sh" <<EOF
#!/bin/sh
cd '$elsewhere' && exec '$installed' --arena 2 --window
EOF
chmod +x "$out/launch.sh"
game=$out/launch.sh

first_screen() {
  wait_trace "f[\"screen\"] == \"$FIRST_SCREEN\"" 20 || { kill "$pid"; return 1; }
  press Escape
}
in_xvfb first_screen
echo "the installed game showed its first screen ($FIRST_SCREEN) and ended"

# --arena 2 and --window were written over the loaded settings and saved.
settings=$XDG_DATA_HOME/.brackmoor/vintrelplus/settings.zusk
[ -f "$settings" ] || fail "no settings file written"
field() { od -An -t d4 -j $(($1 * 4)) -N 4 "$settings" | tr -d ' '; }
[ "$(field 101)" = 2 ] || fail "settings field 101 (arena) is $(field 101), not 2"
[ "$(field 0)" = 0 ] || fail "settings field 0 (full screen) is $(field 0), not 0"

# --- The Debian package -----------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$out/package" > "$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/package/vintrelplus_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no vintrelplus_*.deb"
dpkg-deb -I "$deb" | tee "$out/deb-info.txt"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libsdl2-2.0-0 libgl1 libopengl0 libc6 libstdc++6; do
  [[ ", $depends," == *", $need"[\ ,]* ]] || fail "the package does not depend on $need: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"
[[ $(dpkg-deb -f "$deb" Maintainer) == "The vintrelplus developers <"*">" ]] \
  || fail "maintainer is $(dpkg-deb -f "$deb" Maintainer)"
dpkg-deb -c "$deb" > "$out/deb-contents.txt"
for path in ./usr/bin/vintrelplus ./usr/share/vintrelplus/data/sprites.png \
            ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/$app_id.png ./usr/share/man/man6/vintrelplus.6.gz \
            ./usr/share/doc/vintrelplus/copyright; do
  grep -q " $path\$" "$out/deb-contents.txt" || fail "the package lacks $path"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/vintrelplus/copyright | cmp -s - "$copyright" \
  || fail "the package's copyright file differs from the installed one"
echo "ok: $(basename "$deb")"
