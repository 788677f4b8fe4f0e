#!/usr/bin/env bash
# Makes every PNG of the pack smaller where nobody can see it:
#   optimise-pictures.sh DIR LIST_FILE|- PICTUREDIFF
# Each picture named in LIST_FILE (every PNG in DIR for -) is first recompressed losslessly (optipng); then the smallest of
# its reduced palettes (pngquant, 32 to 256 colours: fewer colours dither more, which does not
# always compress better) replaces it when that still looks the same: PICTUREDIFF puts it at least
# MIN_PSNR dB from the drawn one, colour as it shows over black.
# The page downloads the pack on its first visit, so every byte saved here is one a child waits for.
set -euo pipefail
out="$1"
list="$2"
diff="$3"
export MIN_PSNR=43 out diff
# One thread a pngquant: four pictures at a time already keep four cores busy.
export OMP_NUM_THREADS=1

one() {
  local name="$1" src="$out/$1" work
  case "$name" in *.png) ;; *) return 0 ;; esac
  work="$(mktemp -d)"
  optipng -quiet -o2 -strip all -out "$work/lossless.png" "$src"
  local best="$work/lossless.png"
  for colours in 32 48 64 96 128 192 256; do
    pngquant --speed 4 --strip --force --output "$work/$colours.png" "$colours" "$src" 2>/dev/null || continue
    [ "$(stat -c %s "$work/$colours.png")" -lt "$(stat -c %s "$best")" ] || continue
    local psnr
    psnr="$("$diff" "$src" "$work/$colours.png" | cut -d' ' -f1)" || continue
    awk -v p="$psnr" -v m="$MIN_PSNR" 'BEGIN { exit !(p >= m) }' && best="$work/$colours.png"
  done
  cp "$best" "$src"
  rm -rf "$work"
}
export -f one
if [ "$list" = - ]; then (cd "$out" && ls -- *.png); else cat "$list"; fi | tr '\n' '\0' | xargs -0 -P 4 -I{} bash -c 'one "$1"' _ {}
