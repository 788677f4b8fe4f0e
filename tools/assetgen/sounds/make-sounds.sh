#!/usr/bin/env bash
# Synthesises every sound of the game with sox and encodes them as Ogg Vorbis with oggenc: the game
# asks for "X.mp3" and the engine's file lookup serves "X.ogg" from the pack, about half the bytes.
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
# Encodes a finished clip as Ogg Vorbis under its game name with .ogg for .mp3:
# ogg CLIP FILE [QUALITY [PEAK-DB]] (oggenc's -q, 0 unless told: about 48 kbit/s for these mono
# clips, plenty for plucks, chimes and hums out of a phone's speaker).
ogg() {
  local clip="$1" file="$2" quality="${3:-0}" peak="${4:--1}"
  sox -q "$work/$clip.wav" -e signed-integer -b 16 "$work/$clip.norm.wav" gain -n "$peak"
  oggenc --quiet -q "$quality" -o "$out/${file%.mp3}.ogg" "$work/$clip.norm.wav"
  rm -f "$out/$file"  # an MP3 from an older pack would be packed into the page beside it
}
# Frequency of a MIDI note number.
freq() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }

# ---- interface and race effects ----

effects() {
  # Button click: a short bright pluck.
  synth click 0.14 pluck 1046.5 fade q 0.002 0.14 0.1
  ogg click 24_sound_level_unlocked.mp3

  # Coin: two quick rising chimes.
  synth coin_a 0.08 square 987.77 gain -10
  synth coin_b 0.32 square 1318.5 fade 0 0.32 0.28 gain -10
  join coin coin_a coin_b
  ogg coin 26_sound_money_earned.mp3 0 -5

  # Jump: a springy rising boing.
  synth jump 0.4 sine 260:900 fade 0 0.4 0.2 tremolo 24 50
  ogg jump jumping_teon.mp3

  # Pop-up note: a bubbly bloop.
  synth pop 0.25 sine 420:1250 fade 0.01 0.25 0.12
  ogg pop popup_text.mp3

  # Level complete: a happy arpeggio up to a held chord.
  local parts=()
  for m in 72 76 79; do
    synth "fan_$m" 0.13 pluck "$(freq "$m")" fade 0 0.13 0.03
    parts+=("fan_$m")
  done
  synth fan_end 0.9 pluck "$(freq 84)" synth 0.9 pluck mix "$(freq 88)" fade 0 0.9 0.6
  join fanfare "${parts[@]}" fan_end
  ogg fanfare 20_sound_surprise_box.mp3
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
  ogg roll helping_roll.mp3 0 -6

  # An obstacle popping away: a soft round pop, then a tiny sparkle.
  synth pop_a 0.12 sine 300:120 fade 0.002 0.12 0.1
  synth pop_b 0.22 sine "$(freq 96)" fade 0.005 0.22 0.2 gain -12
  join hpop pop_a pop_b
  ogg hpop helping_pop.mp3 0 -6
}

# ---- the eight animals' calls, one voice each ----
# A call is a voiced source (a sawtooth at the animal's pitch) shaped by a vowel (a band of
# frequencies), so it sounds like a mouth and not a beep.
mix() {
  local name="$1"
  shift
  local parts=()
  for p in "$@"; do parts+=("$work/$p.wav"); done
  sox -q -m "${parts[@]}" "$work/$name.wav"
}

animals() {
  synth gap 0.05 sine 1 gain -90
  synth rest 0.12 sine 1 gain -90

  # 1 monkey: "ooh ooh ooh aah aah!", hoots rising into shrieks.
  local parts=()
  for k in 1 2 3; do
    synth "mh$k" 0.13 sawtooth "$((380 + 60 * k)):$((520 + 80 * k))" gain -10 bandpass 550 1.2q fade 0.01 0.13 0.05
    parts+=("mh$k" gap)
  done
  for k in 1 2; do
    synth "ma$k" 0.2 sawtooth "$((900 + 100 * k)):$((1250 + 100 * k))" gain -10 bandpass 1300 1q overdrive 6 fade 0.01 0.2 0.08
    parts+=("ma$k" gap)
  done
  join monkey "${parts[@]}"
  ogg monkey sound_vehicle1.mp3

  # 2 turtle: a slow, sleepy yawn and a little "mm".
  synth ty 0.9 sawtooth 150:105 lowpass 650 tremolo 4 25 fade 0.15 0.9 0.4
  synth tm 0.35 sawtooth 120:130 lowpass 400 fade 0.05 0.35 0.15
  join turtle ty rest tm
  ogg turtle sound_vehicle2.mp3

  # 3 elephant: a trumpet blast that climbs and falls back.
  synth eu 0.35 sawtooth 330:820 overdrive 24 gain -10 bandpass 1250 0.7q tremolo 13 35 fade 0.04 0.35 0
  synth ed 0.6 sawtooth 820:620 overdrive 24 gain -10 bandpass 1250 0.7q tremolo 13 35 fade 0 0.6 0.35
  join elephant eu ed
  ogg elephant sound_vehicle3.mp3

  # 4 duck: quack quack quack, nasal and falling.
  synth q1 0.17 sawtooth 260:190 gain -10 bandpass 1250 2.5q overdrive 12 fade 0.004 0.17 0.07
  join duck q1 gap q1 gap q1
  ogg duck sound_vehicle4.mp3

  # 5 dog: woof woof, a bark with a rough breath in it.
  synth wv 0.17 sawtooth 230:120 lowpass 1100 overdrive 18 fade 0.004 0.17 0.1
  synth wn 0.17 brownnoise lowpass 900 fade 0.004 0.17 0.12 gain -8
  mix w1 wv wn
  synth wgap 0.12 sine 1 gain -90
  join dog w1 wgap w1
  ogg dog sound_vehicle5.mp3

  # 6 crocodile: a low rumbling growl, then its jaws go snap snap.
  synth growl 0.6 sawtooth 70 lowpass 500 tremolo 24 75 fade 0.06 0.6 0.2
  synth snap 0.05 whitenoise gain -10 highpass 1800 fade 0 0.05 0.045
  join crocodile growl gap snap gap snap
  ogg crocodile sound_vehicle6.mp3

  # 7 giraffe: a soft hum, and a munch of leaves from the treetop.
  synth gh 0.5 sawtooth 190:230 lowpass 700 tremolo 5 30 fade 0.08 0.5 0.2
  synth gc 0.07 brownnoise gain -10 highpass 700 fade 0 0.07 0.06
  join giraffe gh rest gc gap gc
  ogg giraffe sound_vehicle7.mp3

  # 8 rabbit: two tiny squeaks and a thump of its big feet.
  synth s1 0.07 sine 1800:2700 fade 0.005 0.07 0.03
  synth rt 0.16 sine 95:45 fade 0 0.16 0.14
  join rabbit s1 gap s1 rest rt
  ogg rabbit sound_vehicle8.mp3
}

# ---- what happens in a race: obstacles landing, the car bumping, the party, the stars, a purchase ----

events() {
  # Landings, by what lands: stone thuds, straw and wood go "pomf", balls go "boing".
  synth tr_low 0.3 sine 110:38 fade 0 0.3 0.27
  synth tr_grit 0.12 brownnoise lowpass 500 fade 0 0.12 0.1 gain -4
  mix thump_rock tr_low tr_grit
  ogg thump_rock thump_rock.mp3 0 -3
  synth thump_soft 0.22 brownnoise lowpass 800 fade 0.005 0.22 0.2
  ogg thump_soft thump_soft.mp3 0 -4
  synth thump_ball 0.4 sine 280:120 tremolo 15 55 fade 0 0.4 0.34
  ogg thump_ball thump_ball.mp3 0 -3

  # The car runs into an obstacle: a comic bonk.
  synth bonk_t 0.18 square 340:150 gain -8 lowpass 1800 fade 0 0.18 0.15
  synth bonk_k 0.02 whitenoise gain -10 highpass 2000 fade 0 0.02 0.02 gain -6
  mix car_bump bonk_t bonk_k
  ogg car_bump car_bump.mp3 0 -3

  # At the flag: a little crowd cheers "yay!" over clapping.
  local voices=() v=0
  for f in 330 370 415 440 494 554; do
    synth "cv$v" 1.4 sawtooth "$f:$((f * 5 / 4))" gain -10 bandpass 950 1q tremolo "$((5 + v))" 20 fade 0.06 1.4 0.7 gain -8
    voices+=("cv$v")
    v=$((v + 1))
  done
  synth claps 1.4 whitenoise gain -10 highpass 1200 tremolo 13 95 fade 0.02 1.4 0.6 gain -10
  mix cheer "${voices[@]}" claps
  ogg cheer cheer.mp3

  # One chime a star, each a step higher.
  local n=1
  for m in 88 91 96; do
    synth "chime$n" 0.7 pluck "$(freq "$m")" synth 0.7 sine mix "$(freq "$((m + 12))")" fade 0 0.7 0.6
    ogg "chime$n" "star_chime$n.mp3" 0 -3
    n=$((n + 1))
  done

  # A purchase: a short brass fanfare, nothing like the click.
  local parts=()
  for m in 67 72 76; do
    synth "pf_$m" 0.12 sawtooth "$(freq "$m")" lowpass 2600 fade 0.01 0.12 0.03
    parts+=("pf_$m")
  done
  synth pf_end 0.75 sawtooth "$(freq 79)" synth 0.75 sawtooth mix "$(freq 84)" lowpass 2600 tremolo 6 18 fade 0.01 0.75 0.45
  join purchase "${parts[@]}" pf_end
  ogg purchase purchase_fanfare.mp3
}

# ---- engine hum: exactly one second, cut from the settled middle of a longer take so it loops ----

engine() {
  synth engine_long 3 sawtooth 55 synth 3 square mix 110 synth 3 sine amod 10 lowpass 500 gain -3
  # Nothing in the hum reaches 11 kHz, so half the CD rate holds all of it in half the bytes.
  sox -q "$work/engine_long.wav" -e signed-integer -b 16 -r 22050 "$work/engine.wav" trim 1 1 gain -n -6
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
  ogg music 21_loop_music.mp3 0 -2
}

pids=()
effects & pids+=($!)
animals & pids+=($!)
helping_hand & pids+=($!)
events & pids+=($!)
engine & pids+=($!)
music & pids+=($!)
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ "$status" -eq 0 ] || { echo "make-sounds: a sound could not be made" >&2; exit 1; }

{
  echo 20_sound_surprise_box.ogg
  echo 21_loop_music.ogg
  echo 24_sound_level_unlocked.ogg
  echo 26_sound_money_earned.ogg
  echo BG2.wav
  echo helping_pop.ogg
  echo helping_roll.ogg
  echo jumping_teon.ogg
  echo popup_text.ogg
  for n in 1 2 3 4 5 6 7 8; do echo "sound_vehicle$n.ogg"; done
  for f in thump_rock thump_soft thump_ball car_bump cheer star_chime1 star_chime2 star_chime3 purchase_fanfare; do
    echo "$f.ogg"
  done
} > "$list"
