# Drives the game's window under Xvfb through XTest: a menu walk into jungle level 1, a race with
# the forward key held and a jump every 2.5 s, the level-complete panel, then back out.
import os, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xtest import Display
screen = Display(sys.argv[1])
t0 = screen.t0
log, click, key = screen.log, screen.click, screen.key
def at(s): time.sleep(max(0, s - (time.time() - t0)))
at(6); click(528, 675, "PLAY")
at(11); click(348, 428, "jungle")
at(14); click(930, 710, "GO")
at(21); click(382, 308, "level 1")
at(23); key('Right', True); log("forward held")
s = 25.0
while s < 63:
    at(s); key('space', True); time.sleep(0.1); key('space', False); log("jump"); s += 2.5
key('Right', False); log("forward let go")
at(64); click(389, 504, "panel home")
at(70); key('Escape', True); key('Escape', False); log("back")
at(72); key('Escape', True); key('Escape', False); log("back")
at(74); key('Escape', True); key('Escape', False); log("back")
at(77); log("end")
