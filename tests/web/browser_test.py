#!/usr/bin/python3
"""The browser build played in Debian's chromium, headless, over the DevTools protocol, the way
a child on a tablet would: the page loads without console errors and shows the main menu; two
fingers drive level 1 to the flag (one holds the forward pedal, the other taps jump); the coins
survive a reload; a storage that is full for a while loses nothing; the page fills landscape windows from a phone's to a monitor's, shows a turn picture over the paused game upright, and taps land after each change of shape; a lost WebGL
context comes back; a browser that refuses storage still plays; a cut-short or missing picture
gives the desktop's log line; a first visit downloads each file once, keeps the console to
warnings and has no back key to a dead page; Share, behind the grown-ups' gate, opens the page's
share sheet (a stand-in here) and pays only for a real share; the offline worker serves the game with the server gone. Screenshots of the
menu and the race, and the figures measured on the way, are kept in SITE/artifacts.

    browser_test.py SITE DESKTOP_BUILD
"""

import asyncio
import base64
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import siteserver  # noqa: E402

ONLY = sys.argv[3:]  # names of single tests to run, for working on one
SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
DESKTOP = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build")
ARTIFACTS = os.path.join(SITE, "artifacts")
SEED = 7

# Design points (1024 x 768, y up) of what the walk touches, as the game lays them out.
PLAY = (528, 93)
THEME_1 = (348, 340)
GO = (930, 58)
LEVEL_1 = (382, 460)
FORWARD = (914, 110)
BACK = (659, 110)
JUMP = (110, 250)
LOADING_OVER = 4.6  # each menu screen's loading cover, with its input delay
SHARE = (462, 49)   # the selection screens' login-or-share button
INVITE = (562, 49)
# The grown-ups' gate's number keys: columns and rows of its pad (0 under 8).
GATE_X = (597, 717, 837)
GATE_Y = (564, 446, 328, 210)

figures = {}
failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


async def canvas_rect(page):
    return await page.eval("(() => { const r = canvas.getBoundingClientRect();"
                           " return {x: r.left, y: r.top, w: r.width, h: r.height}; })()")


async def to_page(page, point):
    """A design point as a page point: the screen on show is laid out for its view (the canvas's
    shape when it was built), letterboxed in the canvas until the next screen is built."""
    r = await canvas_rect(page)
    vw, vh = (await page.eval("Module.critterdriveState ? Module.critterdriveState().view : [1024, 768]"))
    scale = min(r["w"] / vw, r["h"] / vh)
    x0 = r["x"] + (r["w"] - vw * scale) / 2
    y0 = r["y"] + (r["h"] - vh * scale) / 2
    return {"x": x0 + point[0] / 1024 * vw * scale, "y": y0 + (768 - point[1]) / 768 * vh * scale}


async def touch(page, kind, points):
    await page.send("Input.dispatchTouchEvent", type=kind, touchPoints=points)


async def tap(page, point, finger=1):
    p = dict(await to_page(page, point), id=finger)
    await touch(page, "touchStart", [p])
    await asyncio.sleep(0.05)
    await touch(page, "touchEnd", [p])


async def reload(page):
    """Reloads and waits for the new document's first game frame."""
    await page.eval("window.oldDocument = true")
    await page.send("Page.reload")
    await page.wait_for("!window.oldDocument && window.Module && Module.firstFrameMs", 30)


async def state(page):
    return await page.eval("Module.critterdriveState()")


async def wait_scene(page, name, timeout=15):
    await page.wait_for(f"Module.critterdriveState && Module.critterdriveState().scene === {json.dumps(name)}", timeout)


async def open_game(browser, url, width=1024, height=768, scale=1, mobile=False, before_load=None):
    page = await cdp.Page.open(browser)
    await page.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                    mobile=mobile)
    await page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    if before_load:
        await page.send("Page.addScriptToEvaluateOnNewDocument", source=before_load)
    await page.navigate(url)
    await page.wait_for("window.Module && Module.firstFrameMs", 30)
    return page


def errors_in(page):
    return [(k, t) for k, t in page.console_lines() if k in ("error", "exception", "assert", "log-error")]


async def test_menu(browser, url):
    page = await open_game(browser, url)
    figures["first_frame_ms"] = round(await page.eval("Module.firstFrameMs"))
    # The aim is 1.5 s from localhost; a shared, loaded machine gets a wider margin before it fails.
    check(figures["first_frame_ms"] <= 3000, f"page load to first frame {figures['first_frame_ms']} ms (aim: 1500)")
    await asyncio.sleep(LOADING_OVER)
    check((await state(page))["scene"] == "Splash", "the main menu is up")
    shot = await page.screenshot(os.path.join(ARTIFACTS, "menu.png"))
    # The PLAY button: a green pill with white letters, drawn where the menu lays it out.
    p = await to_page(page, PLAY)
    (r, g, b), colours = shot.region_stats(int(p["x"]) - 110, int(p["y"]) - 45, int(p["x"]) + 110, int(p["y"]) + 45)
    check(g > r + 30 and g > b + 30 and colours > 20, f"PLAY is drawn green over the menu (mean {r:.0f},{g:.0f},{b:.0f})")
    (r, g, b), colours = shot.region_stats(0, 0, shot.width, shot.height // 4)
    check(b > r and colours > 50, f"the sky and title are drawn above it ({colours} colours)")
    check(not errors_in(page), f"no console errors on load {errors_in(page)[:3]}")

    # Browsers hold sound until a gesture (this one was given one with its navigation, so the hold
    # is put back by hand); the first touch lets it go, and the music plays on from where it is.
    sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
    before = await page.eval(f"Module.SDL2.audioContext.suspend().then(() => {sound})")
    await tap(page, (512, 300))
    after = await page.wait_for(f"({sound}) === 'running' && 'running'", 5)
    check(before == "suspended" and after == "running" and (await state(page))["music"],
          f"sound starts on the first touch ({before} -> {after}) with the music playing")

    # Another tab in front hides the page: the game goes to the background and pauses its music.
    # The full-screen button.
    b = await page.eval("(() => { const r = document.getElementById('fullscreen').getBoundingClientRect();"
                        " return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })()")
    for kind in ("mousePressed", "mouseReleased"):
        await page.send("Input.dispatchMouseEvent", type=kind, x=b["x"], y=b["y"], button="left", clickCount=1)
    try:
        full = await page.wait_for("!!document.fullscreenElement && document.getElementById('fullscreen').hidden", 5)
    except TimeoutError:
        full = False
    check(full, "the full-screen button takes the page full screen and steps aside")
    await page.eval("document.exitFullscreen().then(() => true)")

    other = await cdp.Page.open(browser)
    await other.send("Page.bringToFront")
    hidden = await page.wait_for("document.visibilityState === 'hidden' && Module.critterdriveState().background", 5)
    paused = not (await state(page))["music"]
    await page.send("Page.bringToFront")
    back = await page.wait_for("document.visibilityState === 'visible' && !Module.critterdriveState().background", 5)
    check(hidden and paused and back and (await state(page))["music"],
          "a hidden page is the game's background (music paused), shown again its foreground (music on)")
    await other.close()
    await page.close()


async def test_race_and_reload(browser, url):
    page = await open_game(browser, url)
    await asyncio.sleep(LOADING_OVER)
    for point, scene in ((PLAY, "ChooseTheme"), (THEME_1, "ChooseCar"), (GO, "ChooseLevel"), (LEVEL_1, "HelloWorld")):
        await tap(page, point)
        await wait_scene(page, scene)
        if scene != "HelloWorld":
            await asyncio.sleep(LOADING_OVER + 0.6)
    check(True, "PLAY, world 1, GO and level 1 by touch lead to the race")
    coins_before = (await state(page))["store"].get("PhoneCoinValue", 0)
    await asyncio.sleep(1.0)

    forward = dict(await to_page(page, FORWARD), id=1)
    back = dict(await to_page(page, BACK), id=1)
    jump = dict(await to_page(page, JUMP), id=2)
    await touch(page, "touchStart", [forward])
    started = time.time()
    jumps = 0
    shot_taken = False
    progress = (0.0, started)  # furthest point and when it was reached
    while time.time() - started < 150:
        await asyncio.sleep(0.7)
        await touch(page, "touchStart", [forward, jump])
        await asyncio.sleep(0.08)
        await touch(page, "touchEnd", [jump])
        jumps += 1
        s = await state(page)
        x = s.get("race", {}).get("carX", 0)
        if jumps % 15 == 0:
            print(f"      {time.time() - started:.0f} s: car at {x:.0f} m", flush=True)
        if not shot_taken and x > 150:
            await page.screenshot(os.path.join(ARTIFACTS, "race.png"))
            shot_taken = True
        if s["store"].get("THEME1_Level1"):
            break
        if x > progress[0] + 2:
            progress = (x, time.time())
        elif time.time() - progress[1] > 4:
            # Stuck against something, as a child would be: back up a little, then on again.
            await touch(page, "touchEnd", [forward])
            await touch(page, "touchStart", [back])
            await asyncio.sleep(1.0)
            await touch(page, "touchEnd", [back])
            await touch(page, "touchStart", [forward])
            progress = (x, time.time())
    await touch(page, "touchEnd", [forward])
    s = await state(page)
    figures["race_seconds"] = round(time.time() - started, 1)
    check(bool(s["store"].get("THEME1_Level1")),
          f"holding forward with one finger and tapping jump ({jumps} taps) with the other reaches the flag "
          f"in {figures['race_seconds']} s")
    check(shot_taken, "a screenshot of the race is kept")
    coins = s["store"].get("PhoneCoinValue", 0)
    check(coins > coins_before, f"coins picked on the way: {coins_before} -> {coins}")
    # The race rang its clicks, coins, jumps and fanfare: every one of them read by the page's mixer.
    unread = [t for _, t in page.console_lines() if "[audio] cannot" in t]
    check(not unread, f"every sound of the race is read by the page {unread[:3]}")

    # The race frame (logic + physics) timed inside the page, and frames a second uncapped.
    await asyncio.sleep(0.5)
    await page.wait_for("Module.critterdriveSaves > 0", 5)
    saves = await page.eval("Module.critterdriveSaves")
    await reload(page)
    s = await state(page)
    check(s["store"].get("PhoneCoinValue") == coins and bool(s["store"].get("THEME1_Level1")),
          f"after a reload the coins ({s['store'].get('PhoneCoinValue')}) and the passed level are still there "
          f"({saves} saves before)")
    check(not errors_in(page), f"no console errors while playing {errors_in(page)[:3]}")
    await page.close()


async def race_figures(browser, url):
    """Frame figures in a race: logic + physics per frame, and frames a second with the cap lifted."""
    page = await open_game(browser, url)
    await page.eval("Module._critterdrive_web_race(1, 1, 9)")
    await wait_scene(page, "HelloWorld")
    await asyncio.sleep(1.0)
    forward = dict(await to_page(page, FORWARD), id=1)
    await touch(page, "touchStart", [forward])
    await asyncio.sleep(15.0)
    f0 = (await state(page))["frames"]
    await asyncio.sleep(3.0)
    figures["race_fps_capped"] = round(((await state(page))["frames"] - f0) / 3.0, 1)
    await page.eval("Module.critterdriveUncap(true)")
    f0 = (await state(page))["frames"]
    await asyncio.sleep(3.0)
    figures["race_fps_uncapped"] = round(((await state(page))["frames"] - f0) / 3.0, 1)
    figures["race_logic_physics_us"] = round(await page.eval("Module._critterdrive_web_time_race(3000)"), 1)
    await page.eval("Module.critterdriveUncap(false)")
    await touch(page, "touchEnd", [forward])
    # Figures on a shared machine vary with its load; only a frame rate far below the display's
    # fails the run, the numbers themselves go to figures.json.
    check(figures["race_fps_capped"] >= 20, f"the race draws {figures['race_fps_capped']} frames a second at 1024x768 "
          f"({figures['race_fps_uncapped']} uncapped); a race frame's logic and physics take "
          f"{figures['race_logic_physics_us']} us")
    await page.close()


def bar_free(shot, scale):
    """Whether no edge of the shot is a black bar: the strip along each edge is far from black."""
    strip = int(6 * scale)
    edges = [(0, 0, strip, shot.height), (shot.width - strip, 0, shot.width, shot.height),
             (0, 0, shot.width, strip), (0, shot.height - strip, shot.width, shot.height)]
    return all(sum(shot.region_stats(*e, 3)[0]) > 120 for e in edges)


async def set_shape(page, w, h, scale, mobile):
    await page.send("Emulation.setDeviceMetricsOverride", width=w, height=h, deviceScaleFactor=scale, mobile=mobile)
    await asyncio.sleep(0.5)


async def test_screen_shapes(browser, url):
    # Landscape from a phone to a monitor: the canvas is the whole page, sharp, and the game drawn to its edges.
    for name, w, h, scale, mobile in (("phone", 844, 390, 3, True), ("monitor", 1920, 1080, 1, False)):
        page = await open_game(browser, url, w, h, scale, mobile)
        await asyncio.sleep(LOADING_OVER)
        r = await canvas_rect(page)
        buffer = await page.eval("[canvas.width, canvas.height]")
        view = (await state(page))["view"]
        fills = abs(r["x"]) < 0.5 and abs(r["y"]) < 0.5 and abs(r["w"] - w) < 1 and abs(r["h"] - h) < 1
        check(fills and abs(buffer[0] - w * scale) <= 3 and abs(view[0] / view[1] - w / h) < 0.01,
              f"{name} {w}x{h}: the canvas fills the page ({r['w']:.0f}x{r['h']:.0f} CSS px, drawn at "
              f"{buffer[0]}x{buffer[1]}), the menu laid out for {view[0]:.0f}x{view[1]:.0f}")
        shot = await page.screenshot(os.path.join(ARTIFACTS, f"shape-{name}.png"))
        check(bar_free(shot, scale), f"{name}: no black bars")
        await tap(page, PLAY)
        await wait_scene(page, "ChooseTheme")
        check(True, f"{name}: a tap on PLAY lands on it")
        await page.close()

    # Upright, the turn picture covers the paused game; turned back, the game goes on.
    page = await open_game(browser, url, 390, 844, 3, True)
    await asyncio.sleep(1.0)
    hint = await page.eval("!document.getElementById('turn').hidden")
    s1 = await state(page)
    await asyncio.sleep(0.5)
    s2 = await state(page)
    shot = await page.screenshot(os.path.join(ARTIFACTS, "shape-upright.png"))
    (r, g, b), _ = shot.region_stats(0, 0, shot.width, shot.height, 6)
    check(hint and s1["background"] and s2["frames"] == s1["frames"] and b > r + 40,
          f"upright 390x844: the turn picture over the paused game (frames {s1['frames']} -> {s2['frames']}, "
          f"mean {r:.0f},{g:.0f},{b:.0f})")
    await set_shape(page, 844, 390, 3, True)
    s3 = await state(page)
    await asyncio.sleep(0.5)
    s4 = await state(page)
    check(not await page.eval("!document.getElementById('turn').hidden") and not s4["background"] and
          s4["frames"] > s3["frames"], "turned on its side, the picture goes and the game plays on")
    await page.close()

    # A tap lands on its button after every change of shape, on the screen on show (letterboxed
    # until the next is built) and on the next one.
    page = await open_game(browser, url, 1024, 768)
    await asyncio.sleep(LOADING_OVER)
    await set_shape(page, 844, 390, 3, True)
    await tap(page, PLAY)
    await wait_scene(page, "ChooseTheme")
    view = (await state(page))["view"]
    check(abs(view[0] / view[1] - 844 / 390) < 0.01,
          f"the next screen is laid out for the phone ({view[0]:.0f}x{view[1]:.0f})")
    await asyncio.sleep(LOADING_OVER)
    await set_shape(page, 1920, 1080, 1, False)
    await tap(page, (85, 640))  # theme selection's back button
    await wait_scene(page, "Splash")
    await asyncio.sleep(LOADING_OVER)
    await set_shape(page, 390, 844, 3, True)
    await set_shape(page, 780, 360, 3, True)
    await tap(page, PLAY)
    await wait_scene(page, "ChooseTheme")
    shot = await page.screenshot(os.path.join(ARTIFACTS, "shape-after-turns.png"))
    check(bar_free(shot, 3), "taps land on the buttons after each change of shape, and the new screen has no bars")
    await page.close()


async def test_context_loss(browser, url):
    page = await open_game(browser, url)
    await asyncio.sleep(LOADING_OVER)
    await page.eval("window.loseGl = canvas.getContext('webgl').getExtension('WEBGL_lose_context'); loseGl.loseContext(); 1")
    lost = await page.wait_for("Module.critterdriveState().contextLost", 5)
    shown = await page.eval("document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent")
    check(lost and "lost" in shown, f"a lost WebGL context is said on the page: '{shown}'")
    await page.eval("loseGl.restoreContext(); 1")
    await page.wait_for("!Module.critterdriveState().contextLost", 5)
    await asyncio.sleep(0.5)
    shot = await page.screenshot()
    p = await to_page(page, PLAY)
    (r, g, b), colours = shot.region_stats(int(p["x"]) - 110, int(p["y"]) - 45, int(p["x"]) + 110, int(p["y"]) + 45)
    check(g > r + 30 and colours > 20, "after the context comes back the menu is drawn again")
    check(not errors_in(page), f"no console errors around the lost context {errors_in(page)[:3]}")
    await page.close()


async def test_refused_storage(browser, url):
    page = await open_game(browser, url,
                           before_load="IDBFactory.prototype.open = function () {"
                                       " throw new DOMException('The user denied permission', 'SecurityError'); };")
    await asyncio.sleep(1.0)
    lines = [t for _, t in page.console_lines() if "storage" in t or "progress" in t]
    check(len(lines) == 1 and "refused" in lines[0], f"refused storage: one log line {lines}")
    check((await state(page))["scene"] == "Splash" and not errors_in(page), "and the game plays from memory")
    await page.close()


async def test_full_storage(browser, url):
    """Storage that stops taking writes: one log line, the game goes on, and once storage takes
    writes again the change made meanwhile is written and survives a reload."""
    sound_button = (930, 58)
    page = await open_game(browser, url)
    await asyncio.sleep(LOADING_OVER)
    check((await state(page))["store"].get("isSound") == 1, "sound starts switched on")
    await page.eval("window.realPut = IDBObjectStore.prototype.put;"
                    " IDBObjectStore.prototype.put = function () {"
                    " throw new DOMException('The quota has been exceeded', 'QuotaExceededError'); }; 1")
    await tap(page, sound_button)
    await asyncio.sleep(1.0)
    lines = [t for _, t in page.console_lines() if "did not take" in t]
    check(len(lines) == 1 and (await state(page))["store"].get("isSound") == 0,
          f"a full storage: one log line, and the game carries on with sound off {lines}")
    saves = await page.eval("Module.critterdriveSaves || 0")
    await page.eval("IDBObjectStore.prototype.put = window.realPut; 1")
    await page.wait_for(f"(Module.critterdriveSaves || 0) > {saves}", 10)
    await reload(page)
    check((await state(page))["store"].get("isSound") == 0,
          "once storage takes writes again the switch is written, and a reload keeps it")
    await page.close()


def number_in_words(words):
    ones = ("zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
            "sixteen seventeen eighteen nineteen").split()
    tens = dict(twenty=20, thirty=30, forty=40, fifty=50, sixty=60, seventy=70, eighty=80, ninety=90)
    total = current = 0
    for word in words.replace(",", " ").replace("-", " ").split():
        if word in ones:
            current += ones.index(word)
        elif word in tens:
            current += tens[word]
        elif word == "hundred":
            current *= 100
        elif word == "thousand":
            total, current = total + current * 1000, 0
    return total + current


async def answer_gate(page):
    """Reads the gate's words once its keys are awake and types the number, as a grown-up would."""
    words = await page.wait_for("Module.critterdriveState().gateAwake && Module.critterdriveState().gate", 10)
    for digit in f"{number_in_words(words):04d}":
        d = int(digit)
        column, row = (1, 3) if d == 0 else ((d - 1) % 3, (d - 1) // 3)
        await tap(page, (GATE_X[column], GATE_Y[row]))
        await asyncio.sleep(0.1)


async def test_web_share(browser, url):
    # Headless Chromium on Linux has no share sheet: the page gets a stand-in that records the
    # post and ends as the test says, as a phone's sheet would.
    stand_in = """
        window.shares = []; window.shareEnding = 'shared';
        navigator.share = (post) => { window.shares.push(post);
            return window.shareEnding === 'shared' ? Promise.resolve()
                : Promise.reject(new DOMException('closed', window.shareEnding === 'cancel' ? 'AbortError' : 'NotAllowedError')); };
    """
    page = await open_game(browser, url, before_load=stand_in)
    await asyncio.sleep(LOADING_OVER)
    await tap(page, PLAY)
    await wait_scene(page, "ChooseTheme")
    await asyncio.sleep(3.5)  # the first visits' demonstration scroll holds input
    coins = lambda st: st["store"].get("PhoneCoinValue", 0)  # noqa: E731
    start = coins(await state(page))

    await tap(page, SHARE)
    await asyncio.sleep(0.3)
    check(await page.eval("window.shares.length") == 0, "nothing is shared before a grown-up answers the gate")
    await answer_gate(page)
    await page.wait_for("window.shares.length === 1", 10)
    post = await page.eval("window.shares[0]")
    check(post.get("title") == "Wumple Critterdrive by Tarnholm Studio" and post.get("url", "").startswith("http"),
          f"the share sheet gets the game's post {post}")
    paid = await page.wait_for(f"(Module.critterdriveState().store.PhoneCoinValue || 0) === {start + 30}", 10)
    check(paid, "a share pays 30 coins")
    await asyncio.sleep(3)  # the reward's alert has gone

    await tap(page, INVITE)
    await answer_gate(page)
    await asyncio.sleep(1)
    check(coins(await state(page)) == start + 30 and await page.eval("window.shares.length") == 1,
          "Invite has no network behind it: no coins, nothing shared")

    # Last, as its message box then waits for its OK.
    await page.eval("window.shareEnding = 'cancel'")
    await tap(page, SHARE)
    await answer_gate(page)
    cancelled = await page.wait_for("Module.critterdriveState().lastMessage === 'Share cancelled'", 10)
    check(cancelled and coins(await state(page)) == start + 30, "a closed share sheet is \"Share cancelled\", no coins")
    check(not errors_in(page), f"no console errors {errors_in(page)[:3]}")
    await page.close()


def asset_span(js, name):
    m = re.search(r'"filename":\s*"/assets/' + re.escape(name) + r'",\s*"start":\s*(\d+),\s*"end":\s*(\d+)', js)
    return int(m.group(1)), int(m.group(2))


async def test_bad_assets(browser, url):
    """A picture cut short and a picture left out of the pack give the desktop runner's lines."""
    cut_name, gone_name = "BT_play.png", "main_bg.png"
    with open(os.path.join(SITE, "critterdrive.js")) as f:
        js = f.read()
    start, end = asset_span(js, cut_name)
    js = re.sub(r'("filename":\s*"/assets/' + re.escape(cut_name) + r'",\s*"start":\s*\d+,\s*"end":\s*)\d+',
                lambda m: m.group(1) + str(start + 40), js)
    js = re.sub(r'\{"filename":\s*"/assets/' + re.escape(gone_name) + r'",[^}]*\},\s*', "", js)

    with tempfile.TemporaryDirectory() as tmp:
        assets = os.path.join(tmp, "assets")
        subprocess.run(["cp", "-r", os.path.join(DESKTOP, "assets"), assets], check=True)
        with open(os.path.join(assets, cut_name), "r+b") as f:
            f.truncate(40)
        os.remove(os.path.join(assets, gone_name))
        # The desktop draws (and so decodes) its pictures with --render, as its window does.
        desktop = subprocess.run([os.path.join(DESKTOP, "critterdrive"), "--headless", "--render", "--assets", assets,
                                  "--data", os.path.join(tmp, "data"), "--script", "-"],
                                 input=f"wait 5\nscreenshot {os.path.join(tmp, 'menu.png')}\n",
                                 capture_output=True, text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
    wanted = [line for line in desktop.stderr.splitlines() if cut_name in line or gone_name in line]

    page = await cdp.Page.open(browser)
    await page.send("Fetch.enable", patterns=[{"urlPattern": "*critterdrive.js*"}])

    def on_paused(msg):
        if msg["method"] == "Fetch.requestPaused":
            asyncio.ensure_future(page.send("Fetch.fulfillRequest", requestId=msg["params"]["requestId"],
                                            responseCode=200, body=base64.b64encode(js.encode()).decode()))
    page.listeners.append(on_paused)
    await page.send("Emulation.setDeviceMetricsOverride", width=1024, height=768, deviceScaleFactor=1, mobile=False)
    await page.navigate(url)
    await page.wait_for("window.Module && Module.firstFrameMs", 30)
    await asyncio.sleep(LOADING_OVER)
    got = [t for _, t in page.console_lines() if cut_name in t or gone_name in t]
    check(len(wanted) >= 2 and sorted(set(wanted)) == sorted(set(got)),
          f"a cut-short and a missing picture give the desktop's lines {wanted}, the page logged {got}")
    check((await state(page))["scene"] == "Splash" and not errors_in(page), "and the menu still runs")
    await page.close()


async def press_key(page, key, code, keycode):
    for kind in ("rawKeyDown", "keyUp"):
        await page.send("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode,
                        nativeVirtualKeyCode=keycode)
        await asyncio.sleep(0.05)


async def test_first_visit(browser, server, url):
    """A fresh profile's first visit: every file is downloaded once (the offline worker keeps what
    the page downloaded), the console holds warnings only, and the back key on the main menu
    leaves no dead page behind."""
    with siteserver.Handler.lock:
        siteserver.Handler.requests.clear()
        siteserver.Handler.sent_bytes = 0
    page = await open_game(browser, url)
    await page.wait_for("navigator.serviceWorker.ready.then(() => true)", 20)
    await page.wait_for("!!navigator.serviceWorker.controller", 10)
    await asyncio.sleep(1.0)
    with siteserver.Handler.lock:
        asked = dict(siteserver.Handler.requests)
        sent = siteserver.Handler.sent_bytes
    files = ["/index.html", "/page.js", "/critterdrive.js", "/critterdrive.wasm", "/critterdrive.data",
             "/manifest.webmanifest", "/sw.js"]
    twice = {p: n for p, n in asked.items() if n > 1}
    check(all(asked.get(f) == 1 for f in files) and not twice and "/" not in asked,
          f"the first visit downloads each file once ({asked})")
    figures["first_visit_downloads"] = sum(asked.values())
    figures["first_visit_gzip_bytes"] = sent

    await asyncio.sleep(LOADING_OVER)
    lines = [t for _, t in page.console_lines()]
    figures["console_lines_on_load"] = len(lines)
    check(len(lines) <= 3, f"a normal start leaves warnings only in the console ({len(lines)} lines: {lines[:5]})")

    await page.eval("canvas.focus()")
    frames = (await state(page))["frames"]
    await press_key(page, "Escape", "Escape", 27)
    await asyncio.sleep(1.0)
    s = await state(page)
    check(s["scene"] == "Splash" and s["AlertIndex"] == 0 and not s["paused"] and s["frames"] > frames + 10,
          f"the back key on the main menu opens no exit to a dead page (AlertIndex {s['AlertIndex']}, "
          f"paused {s['paused']})")
    await tap(page, PLAY)
    await wait_scene(page, "ChooseTheme", 10)
    check(True, "and the menu plays on")
    await page.close()

    page = await open_game(browser, url + "&verbose=1")
    await asyncio.sleep(1.0)
    lines = [t for _, t in page.console_lines()]
    check(any("[main] critterdrive_app_init" in t for t in lines), "?verbose prints the engine's log in the console")
    await page.close()


async def test_offline(browser, server, url):
    page = await open_game(browser, url)
    await page.wait_for("navigator.serviceWorker.ready.then(() => true)", 20)
    await reload(page)
    await page.wait_for("!!navigator.serviceWorker.controller", 10)
    await asyncio.sleep(1.0)
    server.shutdown()
    server.server_close()
    try:
        await reload(page)
        await asyncio.sleep(LOADING_OVER)
        ok = (await state(page))["scene"] == "Splash"
    except TimeoutError:
        ok = False
    check(ok, "with the server gone the offline worker serves the whole game")
    await page.close()


async def main():
    os.makedirs(ARTIFACTS, exist_ok=True)
    server = siteserver.start(SITE)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html?seed={SEED}"
    # The offline worker, once registered, answers every later page of the profile: the tests that
    # change what the server sends have a browser of their own.
    tests = [(test_menu, False), (test_race_and_reload, False), (race_figures, False), (test_screen_shapes, False),
             (test_context_loss, False), (test_refused_storage, True), (test_full_storage, True), (test_bad_assets, True),
             (test_first_visit, True), (test_web_share, True), (test_offline, False)]
    browser = cdp.Browser()
    try:
        for test, fresh in tests:
            if ONLY and test.__name__ not in ONLY:
                continue
            try:
                if test is test_offline:
                    await test(browser, server, url)
                elif test is test_first_visit:
                    own = cdp.Browser()
                    try:
                        await test(own, server, url)
                    finally:
                        own.close()
                elif fresh:
                    own = cdp.Browser()
                    try:
                        await test(own, url)
                    finally:
                        own.close()
                else:
                    await test(browser, url)
            except (TimeoutError, RuntimeError, asyncio.TimeoutError) as e:
                check(False, f"{test.__name__} stopped: {e}")
    finally:
        browser.close()
    with open(os.path.join(ARTIFACTS, "figures.json"), "w") as f:
        json.dump(figures, f, indent=2)
    print("figures:", json.dumps(figures))
    if failures:
        print(f"{len(failures)} browser check(s) failed", flush=True)
        sys.exit(1)


asyncio.run(main())
