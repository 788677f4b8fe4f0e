#!/usr/bin/env bash
# Synthesises every sound of the game with sox and encodes the MP3s with lame.
#   make-sounds.sh ASSET_DIR LIST_FILE
# Writes the sounds flat into ASSET_DIR and their names, one a line, into LIST_FILE.
set -euo pipefail

out="$1"
list="$2"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=44100
# A synthesised clip: synth NAME SOX-ARGS... (after "synth"), a mono float wav in the work dir, so
# nothing clips before the final level is set.
synth() {
  local name="$1"
  shift
  sox -q -r "$rate" -c 1 -n -e floating-point -b 32 "$work/$name.wav" synth "$@"
}
# Joins clips end to end: join NAME PART...
join() {
  local name="$1"
  shift
  local parts=()
  for p in "$@"; do parts+=("$work/$p.wav"); done
  sox -q "${parts[@]}" "$work/$name.wav"
}
# Encodes a finished clip as MP3 under its game name: mp3 CLIP FILE [KBPS [PEAK-DB]].
mp3() {
  local clip="$1" file="$2" kbps="${3:-96}" peak="${4:--1}"
  sox -q "$work/$clip.wav" -e signed-integer -b 16 "$work/$clip.norm.wav" gain -n "$peak"
  lame --quiet -b "$kbps" "$work/$clip.norm.wav" "$out/$file"
}
# Frequency of a MIDI note number.
freq() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }

# ---- interface and race effects ----

effects() {
  # Button click: a short bright pluck.
  synth click 0.14 pluck 1046.5 fade q 0.002 0.14 0.1
  mp3 click 24_sound_level_unlocked.mp3

  # Coin: two quick rising chimes.
  synth coin_a 0.08 square 987.77 gain -10
  synth coin_b 0.32 square 1318.5 fade 0 0.32 0.28 gain -10
  join coin coin_a coin_b
  mp3 coin 26_sound_money_earned.mp3 96 -5

  # Jump: a springy rising boing.
  synth jump 0.4 sine 260:900 fade 0 0.4 0.2 tremolo 24 50
  mp3 jump jumping_teon.mp3

  # Pop-up note: a bubbly bloop.
  synth pop 0.25 sine 420:1250 fade 0.01 0.25 0.12
  mp3 pop popup_text.mp3

  # Level complete: a happy arpeggio up to a held chord.
  local parts=()
  for m in 72 76 79; do
    synth "fan_$m" 0.13 pluck "$(freq "$m")" fade 0 0.13 0.03
    parts+=("fan_$m")
  done
  synth fan_end 0.9 pluck "$(freq 84)" synth 0.9 pluck mix "$(freq 88)" fade 0 0.9 0.6
  join fanfare "${parts[@]}" fan_end
  mp3 fanfare 20_sound_surprise_box.mp3
}

# ---- the helping hand ----

helping_hand() {
  # Roll back onto the wheels: a soft rising shimmer of bells.
  local parts=()
  for m in 79 83 86 91; do
    synth "roll_$m" 0.12 sine "$(freq "$m")" fade 0.005 0.12 0.09 gain -6
    parts+=("roll_$m")
  done
  synth roll_end 0.5 sine "$(freq 95)" fade 0.005 0.5 0.45 gain -8
  join roll "${parts[@]}" roll_end
  mp3 roll helping_roll.mp3 96 -6

  # An obstacle popping away: a soft round pop, then a tiny sparkle.
  synth pop_a 0.12 sine 300:120 fade 0.002 0.12 0.1
  synth pop_b 0.22 sine "$(freq 96)" fade 0.005 0.22 0.2 gain -12
  join hpop pop_a pop_b
  mp3 hpop helping_pop.mp3 96 -6
}

# ---- the eight animals' calls, one voice each ----

animals() {
  # 1 monkey: "ooh ooh aah".
  synth m1 0.16 sine 480:760 fade 0.01 0.16 0.05 tremolo 30 30
  synth m2 0.16 sine 500:800 fade 0.01 0.16 0.05 tremolo 30 30
  synth m3 0.34 sine 700:1150 fade 0.01 0.34 0.15 tremolo 30 40
  synth gap 0.05 sine 1 gain -90
  join monkey m1 gap m2 gap m3
  mp3 monkey sound_vehicle1.mp3

  # 2 tortoise: a slow, sleepy hum.
  synth tortoise 1.0 sine 190:150 fade 0.1 1.0 0.4 tremolo 5 60
  mp3 tortoise sound_vehicle2.mp3

  # 3 elephant: a trumpet call.
  synth elephant 0.9 sawtooth 320:620 fade 0.05 0.9 0.3 tremolo 9 35 lowpass 2200 overdrive 8
  mp3 elephant sound_vehicle3.mp3

  # 4 duck: quack quack.
  synth q1 0.16 square 640:420 fade 0.005 0.16 0.06 bandpass 1300 2q
  join duck q1 gap q1
  mp3 duck sound_vehicle4.mp3 96 -4

  # 5 dog: woof woof.
  synth w1 0.2 sawtooth 240:130 fade 0.005 0.2 0.1 lowpass 1000 overdrive 12
  synth wgap 0.1 sine 1 gain -90
  join dog w1 wgap w1
  mp3 dog sound_vehicle5.mp3

  # 6 crocodile: a low growl and a snap.
  synth growl 0.6 sawtooth 85 fade 0.05 0.6 0.2 tremolo 22 70 lowpass 600
  synth snap 0.08 whitenoise gain -6 fade 0 0.08 0.07 highpass 1500
  join crocodile growl snap
  mp3 crocodile sound_vehicle6.mp3

  # 7 giraffe: a gentle "mm-hm".
  synth g1 0.3 sine 260:330 fade 0.03 0.3 0.1
  synth g2 0.4 sine 330:240 fade 0.03 0.4 0.2
  join giraffe g1 gap g2
  mp3 giraffe sound_vehicle7.mp3

  # 8 rabbit: three tiny squeaks.
  synth s1 0.08 sine 1500:2300 fade 0.005 0.08 0.03
  join rabbit s1 gap s1 gap s1
  mp3 rabbit sound_vehicle8.mp3
}

# ---- engine hum: exactly one second, cut from the settled middle of a longer take so it loops ----

engine() {
  synth engine_long 3 sawtooth 55 synth 3 square mix 110 synth 3 sine amod 10 lowpass 500 gain -3
  sox -q "$work/engine_long.wav" -e signed-integer -b 16 "$work/engine.wav" trim 1 1 gain -n -6
  cp "$work/engine.wav" "$out/BG2.wav"
}

# ---- menu music: a melody over a bass line and a soft tick, 6 bars at 120 beats a minute ----

music() {
  local eighth=0.25
  # Melody as MIDI note:eighths; each bar is eight eighths.
  local melody=(
    72:1 76:1 79:2 76:1 79:1 84:2
    83:2 79:2 74:2 79:2
    81:1 79:1 76:2 72:1 76:1 81:2
    77:2 81:2 84:2 81:2
    79:1 76:1 72:1 76:1 79:2 84:2
    83:1 81:1 79:1 77:1 74:2 71:2
  )
  local roots=(48 43 45 41 48 43)
  local parts=() i=0
  for n in "${melody[@]}"; do
    local m="${n%%:*}" len
    len="$(awk -v k="${n##*:}" -v e="$eighth" 'BEGIN { print k * e }')"
    synth "mel_$i" "$len" pluck "$(freq "$m")" synth "$len" sine mix "$(freq "$m")" fade 0 "$len" 0.06 gain -3
    parts+=("mel_$i")
    i=$((i + 1))
  done
  join melody "${parts[@]}"

  parts=()
  for r in "${roots[@]}"; do
    for m in "$r" "$((r + 7))" "$r" "$((r + 7))"; do
      synth "bass_$i" 0.5 triangle "$(freq "$m")" fade 0.005 0.5 0.08 gain -5
      parts+=("bass_$i")
      i=$((i + 1))
    done
  done
  join bass "${parts[@]}"

  synth tick 0.5 whitenoise gain -18 fade 0 0.04 0.03 highpass 6000
  sox -q "$work/tick.wav" "$work/ticks.wav" repeat 23
  sox -q -m "$work/melody.wav" "$work/bass.wav" "$work/ticks.wav" "$work/music.wav"
  mp3 music 21_loop_music.mp3 128 -2
}

pids=()
effects & pids+=($!)
animals & pids+=($!)
helping_hand & pids+=($!)
engine & pids+=($!)
music & pids+=($!)
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ "$status" -eq 0 ] || { echo "make-sounds: a sound could not be made" >&2; exit 1; }

{
  echo 20_sound_surprise_box.mp3
  echo 21_loop_music.mp3
  echo 24_sound_level_unlocked.mp3
  echo 26_sound_money_earned.mp3
  echo BG2.wav
  echo helping_pop.mp3
  echo helping_roll.mp3
  echo jumping_teon.mp3
  echo popup_text.mp3
  for n in 1 2 3 4 5 6 7 8; do echo "sound_vehicle$n.mp3"; done
} > "$list"
