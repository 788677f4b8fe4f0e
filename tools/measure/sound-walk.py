# Drives the game's window under Xvfb through XTest: a menu walk into jungle level 1, a race with
# the forward key held and a jump every 2.5 s, the level-complete panel, then back out.
import ctypes, sys, time
disp = sys.argv[1].encode()
x = ctypes.cdll.LoadLibrary('libX11.so.6'); t = ctypes.cdll.LoadLibrary('libXtst.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p; x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XStringToKeysym.restype = ctypes.c_ulong; x.XStringToKeysym.argtypes = [ctypes.c_char_p]
x.XKeysymToKeycode.restype = ctypes.c_ubyte; x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
d = x.XOpenDisplay(disp)
t0 = time.time()
def log(what): print("%.2f %s" % (time.time() - t0, what), flush=True)
def click(px, py, what):
    t.XTestFakeMotionEvent(d, -1, px, py, 0); x.XFlush(d); time.sleep(0.05)
    t.XTestFakeButtonEvent(d, 1, 1, 0); x.XFlush(d); time.sleep(0.08)
    t.XTestFakeButtonEvent(d, 1, 0, 0); x.XFlush(d); log("click " + what)
def key(name, down):
    t.XTestFakeKeyEvent(d, x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode())), 1 if down else 0, 0); x.XFlush(d)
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
