# Drives the game's window under Xvfb through XTest for a set time: from the main menu into jungle,
# then levels 1 to 9 one after another, each raced with the forward key held and a jump every
# 2.5 s until the game's sound log (CRITTERDRIVE_SOUND_LOG on its standard error, read from the
# file given) rings the level-complete sound, out through the panel's home button to the level
# screen, and after level 9 back out to the main menu to start again. A race that has not finished
# in RACE_LIMIT seconds is left with the back key and the walk goes back to the main menu.
# hour-walk.py DISPLAY GAME-LOG SECONDS; prints one line per step with seconds since its start.
import os, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xtest import Display
game_log = sys.argv[2]; seconds = float(sys.argv[3])
RACE_LIMIT = 180.0
COMPLETE = "20_sound_surprise_box.mp3"
CLICK = "24_sound_level_unlocked.mp3"  # every button's and tile's click
LEVELS = [(382, 308), (512, 308), (642, 308), (382, 418), (512, 418), (642, 418),
          (382, 526), (512, 526), (642, 526)]
screen = Display(sys.argv[1], "%.1f")
t0 = screen.t0
log_file = open(game_log, "r", errors="replace")
log, click, key = screen.log, screen.click, screen.key
def left(): return seconds - (time.time() - t0)
def back(): key('Escape', True); time.sleep(0.08); key('Escape', False); log("back")
lines = []  # the game's log lines not yet looked at
def heard(sound):
    """True once a line naming `sound` has come since the last look for it; lines before it are dropped."""
    lines.extend(log_file.readlines())
    for i, line in enumerate(lines):
        if sound in line:
            del lines[:i + 1]; return True
    return False
def drain(): lines.extend(log_file.readlines()); del lines[:]
def race(level):
    """Plays one level from the level screen: None when no tap on its tile was taken, else
    whether the race finished."""
    # A tap while the level screen still slides in or shows its note is not taken: tap again
    # until the tile's click is heard.
    for _ in range(6):
        drain()
        click(*LEVELS[level - 1], "level %d" % level)
        time.sleep(1.5)
        if heard(CLICK): break
    else:
        log("level %d not started" % level)
        return None
    time.sleep(0.5)
    key('Right', True); log("forward held")
    start = time.time(); next_jump = start + 2.5; done = False
    while time.time() - start < RACE_LIMIT and left() > 0:
        if heard(COMPLETE): done = True; break
        if time.time() >= next_jump:
            key('space', True); time.sleep(0.1); key('space', False); next_jump += 2.5
        time.sleep(0.05)
    key('Right', False)
    log("level %d %s after %.1f s" % (level, "finished" if done else "not finished", time.time() - start))
    return done
races = finished = 0
time.sleep(6)
while left() > 30:
    click(528, 675, "PLAY"); time.sleep(5)
    click(348, 428, "jungle"); time.sleep(3)
    click(930, 710, "GO"); time.sleep(7)
    for level in range(1, 10):
        if left() < 30: break
        done = race(level)
        if done is None: break
        races += 1
        if done:
            finished += 1
            time.sleep(3.0); click(389, 504, "panel home"); time.sleep(4)
        else:
            back(); time.sleep(4)
            break
    for _ in range(3):
        back(); time.sleep(2.5)
    log("races %d finished %d" % (races, finished))
log("end: races %d finished %d" % (races, finished))
