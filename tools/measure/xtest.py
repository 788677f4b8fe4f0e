# Presses and clicks on an X display through XTest (libX11 and libXtst through ctypes), for the
# window drivers in this folder. Each action is logged with the seconds since the driver started.
import ctypes, sys, time


class Display:
    def __init__(self, name, stamp="%.2f"):
        self.x = x = ctypes.cdll.LoadLibrary('libX11.so.6')
        self.t = t = ctypes.cdll.LoadLibrary('libXtst.so.6')
        x.XOpenDisplay.restype = ctypes.c_void_p; x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XStringToKeysym.restype = ctypes.c_ulong; x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte; x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        t.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = x.XOpenDisplay(name.encode())
        if not self.d: sys.exit("no display " + name)
        self.t0 = time.time()
        self.stamp = stamp

    def log(self, what):
        print((self.stamp + " %s") % (time.time() - self.t0, what), flush=True)

    def click(self, px, py, what):
        x, t, d = self.x, self.t, self.d
        t.XTestFakeMotionEvent(d, -1, px, py, 0); x.XFlush(d); time.sleep(0.05)
        t.XTestFakeButtonEvent(d, 1, 1, 0); x.XFlush(d); time.sleep(0.08)
        t.XTestFakeButtonEvent(d, 1, 0, 0); x.XFlush(d); self.log("click " + what)

    def key(self, name, down):
        x, d = self.x, self.d
        self.t.XTestFakeKeyEvent(d, x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode())), 1 if down else 0, 0)
        x.XFlush(d)
