#!/usr/bin/python3
"""Device list benchmark in WebKitGTK, the engine the program itself runs on.

The same cases as run.js (bench/list/cases.js runs in the page), in a WebKitGTK
window of 1200 x 900 set up as the host sets up its web view: drawing without
the GPU and with the backend's user style sheet (host/gtk/wkg_engine_style.css).
Not a test; needs an X display:

    xvfb-run -a /usr/bin/python3 bench/list/webkit.py [runs] [sizes, e.g. 500,2000]

Debian's python3-gi, python3-gi-cairo and gir1.2-webkit2-4.1 provide the bindings.

Drawing without the GPU, this engine may deliver a message posted from a frame's
callback only after later frames, so the time to the painted frame is taken
where the user sees it: the window's first draw after the action's handler has
run, in this process, on the same wall clock as the page's.
"""
import functools
import http.server
import json
import os
import socketserver
import statistics
import subprocess
import sys
import threading
import time

import gi

# Overlay scrollbars fade out over some 3 s after a load, drawing the window at every frame,
# draws that show nothing of an action; classic ones leave the window still until the page
# changes. Read when GTK starts.
os.environ['GTK_OVERLAY_SCROLLING'] = '0'
gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
RUNS = int(sys.argv[1]) if len(sys.argv) > 1 else 15
SIZES = [int(s) for s in sys.argv[2].split(',')] if len(sys.argv) > 2 else [500, 2000, 5000]
WARMUP = 3
ENGINE_STYLE = os.path.join(ROOT, 'host', 'gtk', 'wkg_engine_style.css')


def make_store(size):
    # The engine's store holds 5 MB: above 2,000 units the register has no reports, which
    # the list does not show.
    options = '{ reports: false }' if size > 2000 else '{}'
    script = (
        "import('./bench/list/store.js')"
        f".then((m) => process.stdout.write(JSON.stringify(m.makeStore({size}, {options}))))"
    )
    return subprocess.run(['node', '-e', script], cwd=ROOT, check=True,
                          capture_output=True, text=True).stdout


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve_repository():
    handler = functools.partial(QuietHandler, directory=ROOT)
    server = socketserver.TCPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f'http://127.0.0.1:{server.server_address[1]}'


class Measurement:
    """One window, one register size: every case, WARMUP + RUNS times each."""

    def __init__(self, url, size, cases):
        self.size, self.cases, self.results = size, cases, {}
        seed = (
            "if (!sessionStorage.getItem('seeded')) { sessionStorage.setItem('seeded', '1');"
            f" localStorage.clear(); for (const [k, v] of Object.entries({make_store(size)}))"
            " localStorage.setItem(k, v); }"
            " window.alert = () => {}; window.confirm = () => true;"
        )
        content = WebKit2.UserContentManager()
        content.add_script(WebKit2.UserScript.new(
            seed, WebKit2.UserContentInjectedFrames.TOP_FRAME,
            WebKit2.UserScriptInjectionTime.START, None, None))
        with open(ENGINE_STYLE, encoding='utf-8') as sheet:
            content.add_style_sheet(WebKit2.UserStyleSheet.new(
                sheet.read(), WebKit2.UserContentInjectedFrames.TOP_FRAME,
                WebKit2.UserStyleLevel.USER, None, None))
        settings = WebKit2.Settings(
            hardware_acceleration_policy=WebKit2.HardwareAccelerationPolicy.NEVER)
        self.view = WebKit2.WebView(web_context=WebKit2.WebContext.new_ephemeral(),
                                    user_content_manager=content, settings=settings)
        self.window = Gtk.Window()
        self.window.set_default_size(1200, 900)
        self.window.add(self.view)
        self.window.show_all()
        self.draws = []  # wall-clock ms of the window's draws since the last answer
        self.window.connect_after('draw', self.drawn)
        self.steps = self.plan()
        self.view.connect('load-changed', self.loaded)
        self.view.load_uri(f'{url}/page/index.html')

    def plan(self):
        # The load event can come before the list's first drawing.
        yield (f"const body = document.getElementById('devicesTableBody');"
               f" for (let i = 0; i < 100 && body.rows.length !== {self.size}; i++)"
               " await new Promise((resolve) => setTimeout(resolve, 100));"
               " return body.rows.length;"), None
        for name in self.cases:
            for run in range(WARMUP + RUNS):
                args = json.dumps({'name': name, 'run': run})
                body = ("const { runCase } = await import('/bench/list/cases.js');"
                        f" return JSON.stringify(await runCase({args}));")
                yield body, (name, run)

    def drawn(self, window, cairo_context):
        self.draws.append(time.time() * 1000)
        return False

    def loaded(self, view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            self.next_step()

    def next_step(self):
        step = next(self.steps, None)
        if step is None:
            self.window.destroy()
            Gtk.main_quit()
            return
        body, self.current = step
        self.view.call_async_javascript_function(body, -1, None, None, None, None, self.answered)

    def answered(self, view, result):
        value = view.call_async_javascript_function_finish(result)
        if self.current is None:
            if value.to_int32() != self.size:
                raise SystemExit(f'expected {self.size} rows, page shows {value.to_int32()}')
        else:
            name, run = self.current
            sample = json.loads(value.to_string())
            # A draw while the handler still ran, or before the frame that shows the action
            # began, shows an earlier frame.
            earliest = max(sample['at'] + sample['script'], sample['frame'])
            drawn = next((at for at in self.draws if at >= earliest), None)
            if drawn is None:
                raise SystemExit(f'{name}: the window did not draw after the action')
            sample['total'] = drawn - sample['at']
            # The rows last moved are in place once the window has drawn them.
            moved = sample.get('moved')
            placed = next((at for at in self.draws if moved and at > moved), None)
            sample['whole'] = max(placed - sample['at'] if placed else 0, sample['total'])
            if run >= WARMUP:
                self.results.setdefault(name, []).append(sample)
        self.draws.clear()
        self.next_step()


def main():
    cases = json.loads(subprocess.run(
        ['node', '-e', "import('./bench/list/cases.js')"
         ".then((m) => process.stdout.write(JSON.stringify(Object.keys(m.CASES))))"],
        cwd=ROOT, check=True, capture_output=True, text=True).stdout)
    url = serve_repository()
    load_before = ', '.join(f'{v:.2f}' for v in os.getloadavg())
    results = {}
    for size in SIZES:
        measurement = Measurement(url, size, cases)
        Gtk.main()
        results[size] = measurement.results
    load_after = ', '.join(f'{v:.2f}' for v in os.getloadavg())
    print(f'WebKitGTK {WebKit2.get_major_version()}.{WebKit2.get_minor_version()}.'
          f'{WebKit2.get_micro_version()}; load average (1, 5, 15 min) before: {load_before};'
          f' after: {load_after}')
    for kind, title in (('script', 'Handler alone'), ('total', 'Until the window draws it'),
                        ('whole', 'Until every row is in place (a long list is placed over a few'
                                  ' frames)')):
        print(f'\n{title}: median ms of {RUNS} runs (ms per 1,000 units in brackets)')
        print('units'.rjust(6) + ''.join(name.rjust(18) for name in cases))
        for size in SIZES:
            cells = []
            for name in cases:
                ms = statistics.median(sample[kind] for sample in results[size][name])
                cells.append(f'{ms:.1f} ({ms * 1000 / size:.1f})'.rjust(18))
            print(str(size).rjust(6) + ''.join(cells))


if __name__ == '__main__':
    main()
