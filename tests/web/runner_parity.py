#!/usr/bin/python3
"""The headless runner built for node gives the same state lines, byte for byte, as the desktop
runner for the same script and seed: a walk through the menus (PLAY, world 1, GO, level 1) and a
whole level-1 race driven with the pedal held and jump tapped, to the flag.

    runner_parity.py SITE DESKTOP_BUILD
"""

import os
import subprocess
import sys
import tempfile

SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
DESKTOP = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build")

MENU_WALK = """\
wait 4.5
tap 528 93      # PLAY
wait 6
state
tap 348 340     # world 1
wait 6
state
tap 930 58      # GO
wait 6
state
tap 382 460     # level 1
wait 3
state
key back        # back to level selection
wait 6
state
"""


def race_script():
    lines = [MENU_WALK, "tap 382 460", "wait 3", "down 1 914 110"]
    for _ in range(45):
        # A held finger reports a move every frame; jump is tapped with a second finger.
        lines += ["move 1 914 110", "frames 1"] * 40
        lines += ["down 2 110 250", "move 1 914 110", "frames 1", "up 2", "move 1 914 110", "frames 1", "state"]
    lines += ["up 1", "wait 3"]
    return "\n".join(lines) + "\n"


def run(command, script, data):
    r = subprocess.run(command + ["--headless", "--seed", "7", "--data", data, "--script", "-"], input=script,
                       capture_output=True, text=True, timeout=300,
                       env=dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs")))
    if r.returncode != 0:
        raise RuntimeError(f"{command[0]} exited {r.returncode}: {r.stderr[-500:]}")
    # Both runners keep their settings in the data folder given, as the game does.
    if "keeping settings in memory only" in r.stderr:
        raise RuntimeError(f"{command[0]} could not use its data folder: {r.stderr[-500:]}")
    return r.stdout.splitlines()


def main():
    desktop = [os.path.join(DESKTOP, "critterdrive")]
    node = ["node", "--no-experimental-fetch", os.path.join(SITE, "node", "critterdrive.js"),
            "--assets", os.path.join(DESKTOP, "assets")]
    failed = 0
    for name, script in (("menu walk", MENU_WALK), ("level-1 race", race_script())):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            want, got = run(desktop, script, a), run(node, script, b)
        first = next((i for i, (x, y) in enumerate(zip(want, got)) if x != y), None)
        same = want == got
        if name == "level-1 race":
            same = same and '"levelClear": 1' in want[-1]
        print(("ok    " if same else "FAIL  ") + f"{name}: {len(want)} state lines from node and the desktop "
              + ("are the same" if want == got else f"differ from line {first if first is not None else min(len(want), len(got))}"))
        if name == "level-1 race" and '"levelClear": 1' not in want[-1]:
            print("FAIL  the race script no longer reaches the flag")
        failed += not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
