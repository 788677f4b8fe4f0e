"""A small client of Chromium's DevTools protocol over python3-websockets: starts Debian's
chromium headless with a fresh profile, opens pages, sends commands and collects events."""

import asyncio
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websockets


def chromium_command(user_data_dir):
    exe = shutil.which("chromium") or "/usr/bin/chromium"
    args = [exe, "--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run", "--no-default-browser-check", "--disable-quic", "--mute-audio",
            "--autoplay-policy=user-gesture-required", "--disable-renderer-backgrounding",
            "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows",
            "--remote-debugging-port=0", f"--user-data-dir={user_data_dir}", "about:blank"]
    # Chromium's sandbox needs an unprivileged user; as root it must be switched off.
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    return args


class Browser:
    """One chromium process with its own throw-away profile."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="critterdrive-chromium-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w")
        self.proc = subprocess.Popen(chromium_command(self.profile), stdout=self.log, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.proc.poll() is not None or time.time() > deadline:
                raise RuntimeError("chromium did not start; see " + self.log.name)
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])

    def new_page_url(self):
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank", method="PUT")
        with urllib.request.urlopen(req) as r:
            return json.loads(r.read())["webSocketDebuggerUrl"]

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """A DevTools session on one page target."""

    def __init__(self, ws):
        self.ws = ws
        self.next_id = 0
        self.pending = {}
        self.events = []
        self.listeners = []
        self.reader = asyncio.get_event_loop().create_task(self._read())

    @classmethod
    async def open(cls, browser):
        ws = await websockets.connect(browser.new_page_url(), max_size=64 << 20, ping_interval=None)
        page = cls(ws)
        for domain in ("Page", "Runtime", "Log", "Network"):
            await page.send(domain + ".enable")
        return page

    async def _read(self):
        async for message in self.ws:
            msg = json.loads(message)
            if "id" in msg:
                future = self.pending.pop(msg["id"], None)
                if future and not future.done():
                    future.set_result(msg)
            else:
                self.events.append(msg)
                for listener in list(self.listeners):
                    listener(msg)

    async def send(self, method, **params):
        self.next_id += 1
        future = asyncio.get_event_loop().create_future()
        self.pending[self.next_id] = future
        await self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        msg = await asyncio.wait_for(future, 60)
        if "error" in msg:
            raise RuntimeError(f"{method}: {msg['error']}")
        return msg.get("result", {})

    async def eval(self, expression):
        r = await self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('exception', {}).get('description')}")
        return r["result"].get("value")

    async def wait_for(self, expression, timeout=30.0, interval=0.1):
        """Polls a JS expression until it is truthy; returns its value."""
        deadline = time.time() + timeout
        while True:
            try:
                value = await self.eval(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            if time.time() > deadline:
                raise TimeoutError(f"waited {timeout} s for: {expression}")
            await asyncio.sleep(interval)

    async def navigate(self, url):
        await self.send("Page.navigate", url=url)

    async def screenshot(self, path=None):
        data = base64.b64decode((await self.send("Page.captureScreenshot", format="png"))["data"])
        if path:
            with open(path, "wb") as f:
                f.write(data)
        return decode_png(data)

    def console_lines(self):
        """Every console line and exception seen so far, as (type, text)."""
        out = []
        for e in self.events:
            if e["method"] == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"])
                out.append((e["params"]["type"], text))
            elif e["method"] == "Runtime.exceptionThrown":
                d = e["params"]["exceptionDetails"]
                out.append(("exception", d.get("exception", {}).get("description", d.get("text", ""))))
            elif e["method"] == "Log.entryAdded":
                entry = e["params"]["entry"]
                out.append(("log-" + entry["level"], entry.get("text", "") + " " + entry.get("url", "")))
        return out

    async def close(self):
        self.reader.cancel()
        await self.ws.close()


class Image:
    def __init__(self, width, height, rgba):
        self.width, self.height, self.rgba = width, height, rgba

    def at(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.rgba[i:i + 4])

    def region_stats(self, x0, y0, x1, y1, step=2):
        """(mean colour, distinct colours) over a rectangle of pixels."""
        total = [0, 0, 0]
        colours = set()
        n = 0
        for y in range(max(0, y0), min(self.height, y1), step):
            for x in range(max(0, x0), min(self.width, x1), step):
                p = self.at(x, y)
                total[0] += p[0]
                total[1] += p[1]
                total[2] += p[2]
                colours.add(p[:3])
                n += 1
        return tuple(t / max(1, n) for t in total), len(colours)


def decode_png(data):
    """8-bit RGB or RGBA, non-interlaced PNG (what Chromium writes) to RGBA rows."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height, kind = 8, b"", 0, 0, 6
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8] == 8 and body[12] == 0, "8-bit non-interlaced only"
            kind = body[9]
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {2: 3, 6: 4}[kind]
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(width * height * 4)
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            o = (y * width + x) * 4
            out[o:o + 3] = line[x * channels:x * channels + 3]
            out[o + 3] = line[x * channels + 3] if channels == 4 else 255
        prev = line
    return Image(width, height, out)
