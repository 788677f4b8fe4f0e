#!/bin/sh
# Plays races with the autopilot, keeping each one's inputs as a runner script, and replays every
# script in the game itself: the game's final state line must be the one the autopilot ended on,
# so the autopilot's sweeps vouch for the physics the game ships.
# usage: replay-check.sh AUTOPILOT GAME WORKDIR [AUTOPILOT OPTIONS...]
set -eu
autopilot=$1 game=$2 dir=$3
shift 3
rm -rf "$dir"
mkdir -p "$dir/scripts"
"$autopilot" "$@" --scripts "$dir/scripts" >"$dir/table.txt" || { cat "$dir/table.txt"; exit 1; }
failed=0 replayed=0
for script in "$dir"/scripts/*.txt; do
    args=$(sed -n 's/^# replay: critterdrive --headless \(--size [0-9x]* --seed [0-9]*\) .*/\1/p' "$script")
    want=$(sed -n 's/^# end state: //p' "$script")
    if [ -z "$args" ] || [ -z "$want" ]; then
        echo "$script: no replay line or end state"
        failed=1
        continue
    fi
    data=$(mktemp -d)
    # shellcheck disable=SC2086 # the size and seed are two options each
    got=$("$game" --headless $args --data "$data" --script "$script" 2>/dev/null | tail -n 1)
    rm -rf "$data"
    replayed=$((replayed + 1))
    if [ "$got" != "$want" ]; then
        echo "$script: the game's replay ended elsewhere than the autopilot"
        # Time, scene and store, then the race: the sounds in between are long and say little.
        echo "  autopilot: ${want%%\"globals\"*}... \"race\": ${want##*\"race\": }"
        echo "  game:      ${got%%\"globals\"*}... \"race\": ${got##*\"race\": }"
        failed=1
    fi
done
echo "$replayed races replayed in the game"
exit $failed
