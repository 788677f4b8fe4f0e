# analyse.py RAW FORMAT(f32|s16) SOUNDLOG: peaks of a disk-driver recording (44100 Hz stereo) and
# what is heard at each sound the game started (CRITTERDRIVE_SOUND_LOG lines).
import array, math, sys
raw, fmt, logf = sys.argv[1], sys.argv[2], sys.argv[3]
a = array.array('f' if fmt == 'f32' else 'h')
with open(raw, 'rb') as f: a.frombytes(f.read())
full = 1.0 if fmt == 'f32' else 32768.0
rate = 44100
n = len(a) // 2
def db(v): return 20 * math.log10(v) if v > 0 else -999
peak = max(abs(v) for v in a) / full
clip = sum(1 for v in a if abs(v) / full >= (0.9999 if fmt == 'f32' else 32767 / 32768))
print("length %.1f s, peak %.4f (%.2f dBFS), samples at full scale %d" % (n / rate, peak, db(peak), clip))
events = []
for line in open(logf):
    p = line.split()
    if len(p) == 4 and p[0] == 'sound': events.append((float(p[1]), p[2], p[3]))
music = [e for e in events if e[1] == 'playMusic']
t0 = music[0][0] if music else 0.0
# Where the device's first sound sits in the file: the first sample above silence.
first = next((i // 2 for i, v in enumerate(a) if abs(v) / full > 0.002), 0) / rate
print("first sound in the file at %.2f s; first music start logged at %.2f s" % (first, t0))
def window_peak(s, e):
    i0, i1 = max(0, int(s * rate) * 2), min(len(a), int(e * rate) * 2)
    return max((abs(a[i]) for i in range(i0, i1)), default=0) / full
from collections import OrderedDict
by = OrderedDict()
for t, op, file in events:
    rt = t - t0 + first
    by.setdefault(file, []).append(rt)
print("%-28s %5s  %s" % ("sound", "times", "peak of the mix from 0.25 s before to 0.4 s after each logged start (dBFS), first ones"))
for file, ts in by.items():
    peaks = [db(window_peak(s - 0.25, s + 0.4)) for s in ts[:6]]
    print("%-28s %5d  %s" % (file, len(ts), " ".join("%.1f@%.1fs" % (p, s) for p, s in zip(peaks, ts))))
# The loudest half-seconds.
step = rate // 2
loud = sorted(((max(abs(a[j]) for j in range(i * 2 * step, min(len(a), (i + 1) * 2 * step))) / full, i * 0.5)
               for i in range(n // step)), reverse=True)[:5]
print("loudest half-seconds: " + ", ".join("%.2f dBFS at %.1f s" % (db(p), s) for p, s in loud))
