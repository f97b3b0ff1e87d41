# Shared set-up of the end-to-end scripts (sourced, not run): checks the
# tools, makes a fresh output folder and points the save folder into it.
# Expects $out to be set; exits 77 (skipped) when a tool is missing.
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skip: $tool not installed"; exit 77; }
done
rm -rf "$out"; mkdir -p "$out"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME="$out/home"
fail() { echo "FAIL: $*"; exit 1; }
