#!/usr/bin/env python3
"""Opens report pages in a headless browser and checks what a person sees.

For each page: every plot's SVG box is laid out with a size, holds its lines
(polyline or path elements) and its legend; the page is no wider than a
laptop's window; the browser logs no error; and a screenshot, saved in the
output folder under the page's name with ".png", is not a single colour.

And what an engineer checking a run looks for:
- each ordinate names its quantity (not "Valeur", "Module" or "Amplitude");
- no piece of line runs along the floor of a logarithmic axis, and the plots
  of one quantity share one kind of axis;
- the tick labels of an axis are all plain or all powers of ten;
- a spectrum plot marks its band (class "band") where its caption says;
- legend entries are whole (no "\u2026") and their laid-out boxes do not meet;
- a page of several loads has a table of contents whose links land on
  their loads' sections;
- each file of the run's record has the size and SHA-256 that the file
  beside the page has;
- the page is valid UTF-8 without control characters.

Needs Debian's chromium, chromium-driver and python3-selenium; where one of
them is missing, says which and exits with status 77, so that CTest counts
the test as skipped. Exits with status 1 when a check fails, naming it.

usage: check_pages_in_browser.py OUTPUT_FOLDER PAGE.html...
"""
import base64
import hashlib
import pathlib
import re
import shutil
import sys
import tempfile

SKIPPED = 77
WINDOW_WIDTH = 1280
WINDOW_HEIGHT = 900
# A screenshot of a long page stops here: enough to look at, and small.
LONGEST_SCREENSHOT = 8000

# What the page shows, measured by the browser in one pass.
MEASURE_PAGE = """
const texts = (svg, selector) =>
  Array.from(svg.querySelectorAll(selector)).map((text) => text.textContent);
const plots = Array.from(document.querySelectorAll('svg')).map((svg, index) => {
  const box = svg.getBoundingClientRect();
  const lines = Array.from(svg.querySelectorAll('polyline, path'));
  // The pieces of each line, in the SVG's own units.
  const pieces = [];
  for (const line of lines) {
    const d = line.getAttribute('d') || ('M' + (line.getAttribute('points') || ''));
    for (const piece of d.split('M').slice(1)) {
      pieces.push(piece.trim().split(/\\s+/).filter((word) => word.includes(','))
                  .map((pair) => pair.split(',').map(Number)));
    }
  }
  const area = svg.querySelector('.axes rect');
  const band = svg.querySelector('.band');
  let caption = '';
  const holder = svg.closest('div.plot');
  for (let next = holder && holder.nextElementSibling; next; next = next.nextElementSibling) {
    if (next.matches('p.caption')) {
      caption = next.textContent;
      break;
    }
    if (!next.matches('div.plot')) {
      break;
    }
  }
  return {
    index: index,
    title: (svg.querySelector('title') || {}).textContent || '',
    width: box.width,
    height: box.height,
    lines: lines.length,
    legend_entries: svg.querySelectorAll('.legend text').length,
    legend: Array.from(svg.querySelectorAll('.legend text')).map((text) => {
      const r = text.getBoundingClientRect();
      return {text: text.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom};
    }),
    svg_right: box.right,
    y_title: (svg.querySelector('text[transform^="rotate(-90"]') || {}).textContent,
    y_scale: svg.dataset.yScale || '',
    floor: area ? Number(area.getAttribute('y')) + Number(area.getAttribute('height')) : null,
    pieces: pieces,
    // The x axis's labels are centred under their ticks, the y axis's end
    // at theirs.
    x_labels: Array.from(svg.querySelectorAll('.tick-labels text[text-anchor="middle"]')).map(
        (text) => [text.textContent, Number(text.getAttribute('x'))]),
    y_labels: texts(svg, '.tick-labels text[text-anchor="end"]'),
    band: band ? [Number(band.getAttribute('x')), Number(band.getAttribute('width'))] : null,
    caption: caption,
  };
});
const cells = (row) => Array.from(row.cells).map((cell) => cell.textContent);
return {
  plots: plots,
  loads: Array.from(document.querySelectorAll('[id^="chargement-"]')).map((e) => e.id),
  contents: Array.from(document.querySelectorAll('nav.contents a')).map(
      (a) => a.getAttribute('href')),
  files: Array.from(document.querySelectorAll('table.files tbody tr')).map(cells),
  scroll_width: document.documentElement.scrollWidth,
  scroll_height: document.documentElement.scrollHeight,
  window_width: window.innerWidth,
};
"""

# Where a link of the table of contents lands: the top of its target in the
# window once followed, and whether the page could scroll no further.
FOLLOW_LINK = """
const link = document.querySelector('nav.contents a[href="' + arguments[0] + '"]');
window.scrollTo(0, 0);
link.click();
const target = document.getElementById(arguments[0].slice(1));
const root = document.documentElement;
return {top: target.getBoundingClientRect().top,
        at_bottom: window.scrollY + window.innerHeight >= root.scrollHeight - 2};
"""

# Ordinate titles that say nothing of the quantity.
VAGUE_TITLES = {"", "valeur", "module", "amplitude"}
NUMBER = r"-?[0-9]+(?:\.[0-9]+)?(?:e-?[0-9]+)?"


def label_notation(label):
    """"power" for a label with a power of ten, "plain" for one without,
    None for zero, which reads the same in both."""
    if label == "0":
        return None
    return "power" if "e" in label else "plain"


def logarithmic_y(plot):
    """Whether the y axis is logarithmic: as the plot says, or as its labels
    show (positive values in a constant ratio of 2 or more)."""
    if plot["y_scale"]:
        return plot["y_scale"] == "logarithmic"
    try:
        values = [float(label) for label in plot["y_labels"]]
    except ValueError:
        return False
    if len(values) < 3 or min(values) <= 0:
        return False
    ratios = [b / a for a, b in zip(values, values[1:])]
    return min(ratios) >= 2 and max(ratios) - min(ratios) < 1e-6 * max(ratios)


def plot_faults(plot):
    """What an engineer would hold against one plot."""
    name = f"plot {plot['index'] + 1} \"{plot['title']}\""
    faults = []
    if (plot["y_title"] or "").strip().lower() in VAGUE_TITLES:
        faults.append(f"{name}: its ordinate does not name its quantity "
                      f"(\"{plot['y_title']}\")")
    if logarithmic_y(plot) and plot["floor"] is not None:
        for piece in plot["pieces"]:
            if piece and all(abs(y - plot["floor"]) < 0.5 for _, y in piece):
                faults.append(f"{name}: a line runs along the floor of its logarithmic axis")
                break
    for axis, labels in (("x", [label for label, _ in plot["x_labels"]]),
                         ("y", plot["y_labels"])):
        notations = {label_notation(label) for label in labels} - {None}
        if len(notations) > 1:
            faults.append(f"{name}: the {axis} tick labels mix plain numbers and powers of "
                          f"ten ({', '.join(labels)})")
    if "spectre" in plot["title"].lower() or "spectra" in plot["title"].lower():
        faults += band_faults(name, plot)
    for entry in plot["legend"]:
        if "\u2026" in entry["text"]:
            faults.append(f"{name}: the legend entry \"{entry['text']}\" is cut")
        if entry["right"] > plot["svg_right"] + 0.5:
            faults.append(f"{name}: the legend entry \"{entry['text']}\" runs out of the plot")
    legend = plot["legend"]
    for first in range(len(legend)):
        for second in range(first + 1, len(legend)):
            a, b = legend[first], legend[second]
            if (a["left"] < b["right"] - 0.5 and b["left"] < a["right"] - 0.5
                    and a["top"] < b["bottom"] - 0.5 and b["top"] < a["bottom"] - 0.5):
                faults.append(f"{name}: the legend entries \"{a['text']}\" and "
                              f"\"{b['text']}\" overlap")
    return faults


def band_faults(name, plot):
    """A spectrum's band: there, and where its caption's limits put it on the
    (linear) frequency axis."""
    if plot["band"] is None:
        return [f"{name}: a spectrum without its band"]
    limits = re.search(f"(?:de|from) ({NUMBER}) (?:a|to) ({NUMBER})", plot["caption"])
    if not limits:
        return [f"{name}: the caption does not give the band's limits (\"{plot['caption']}\")"]
    ticks = [(float(label), x) for label, x in plot["x_labels"]]
    if len(ticks) < 2:
        return [f"{name}: too few x ticks to place the band"]
    (value_0, x_0), (value_1, x_1) = ticks[0], ticks[-1]
    pixel = lambda value: x_0 + (value - value_0) * (x_1 - x_0) / (value_1 - value_0)
    low, high = (float(limit) for limit in limits.groups())
    x, width = plot["band"]
    if abs(pixel(low) - x) > 1.5 or abs(pixel(high) - (x + width)) > 1.5:
        return [f"{name}: the band runs from {x} to {x + width} px, its caption says "
                f"{low} to {high} ({pixel(low):.1f} to {pixel(high):.1f} px)"]
    return []


def record_faults(page, files):
    """Each file of the page's record against the file beside the page."""
    faults = []
    for row in files:
        if len(row) != 3:
            faults.append(f"a row of the record's files has {len(row)} cells")
            continue
        name, size, digest = row
        path = page.parent / name
        if not path.is_file():
            faults.append(f"the record names {name}, which is not beside the page")
            continue
        data = path.read_bytes()
        if str(len(data)) != size:
            faults.append(f"the record gives {name} {size} bytes, the file has {len(data)}")
        if hashlib.sha256(data).hexdigest() != digest:
            faults.append(f"the record's SHA-256 of {name} is not that of the file")
    return faults


def text_faults(page):
    """The page's bytes: UTF-8, without control characters."""
    try:
        text = page.read_bytes().decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"the page is not valid UTF-8: {error}"]
    controls = sorted({f"U+{ord(c):04X}" for c in text
                       if (ord(c) < 0x20 and c not in "\t\n\r") or 0x7F <= ord(c) <= 0x9F})
    return [f"the page holds control characters: {', '.join(controls)}"] if controls else []

# Whether a PNG (a data URL) holds more than one colour, decoded by the
# browser on a blank page of its own.
COUNT_COLOURS = """
const done = arguments[arguments.length - 1];
const image = new Image();
image.onload = () => {
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  const pixels = new Uint32Array(context.getImageData(0, 0, image.width, image.height).data.buffer);
  let differing = 0;
  for (let index = 1; index < pixels.length; ++index) {
    if (pixels[index] !== pixels[0]) {
      ++differing;
    }
  }
  done({width: image.width, height: image.height, differing: differing});
};
image.onerror = () => done({width: 0, height: 0, differing: 0});
image.src = arguments[0];
"""


def skip(reason):
    print(f"skipped: {reason}")
    return SKIPPED


def start_browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--disable-extensions", "--disable-sync",
                     "--disable-background-networking", "--disable-component-update",
                     "--hide-scrollbars", "--force-device-scale-factor=1",
                     f"--window-size={WINDOW_WIDTH},{WINDOW_HEIGHT}",
                     f"--user-data-dir={profile}"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    # The driver is named, so that selenium looks for nothing elsewhere.
    service = Service(executable_path=shutil.which("chromedriver"))
    return webdriver.Chrome(service=service, options=options)


def check_page(browser, page, output_folder, screenshot_name):
    """The faults a person would see on one page, as sentences."""
    faults = []
    browser.get(page.resolve().as_uri())
    seen = browser.execute_script(MEASURE_PAGE)
    if not seen["plots"]:
        faults.append("no plot on the page")
    for plot in seen["plots"]:
        name = f"plot {plot['index'] + 1} \"{plot['title']}\""
        if plot["width"] <= 0 or plot["height"] <= 0:
            faults.append(f"{name} is laid out {plot['width']} x {plot['height']}")
        if plot["lines"] == 0:
            faults.append(f"{name} has no line")
        if plot["legend_entries"] == 0:
            faults.append(f"{name} has no legend")
        faults += plot_faults(plot)
    kinds = {}
    for plot in seen["plots"]:
        kinds.setdefault(plot["y_title"], set()).add(logarithmic_y(plot))
    for title, kind in sorted(kinds.items(), key=lambda item: str(item[0])):
        if len(kind) > 1:
            faults.append(f"the plots of \"{title}\" mix linear and logarithmic axes")
    if len(seen["loads"]) > 1:
        wanted = ["#" + load for load in seen["loads"]]
        if [link for link in seen["contents"] if link in wanted] != wanted:
            faults.append(f"the table of contents links to {seen['contents']}, "
                          f"not to the {len(wanted)} loads")
        for link in wanted:
            if link not in seen["contents"]:
                continue
            landed = browser.execute_script(FOLLOW_LINK, link)
            if abs(landed["top"]) > 2 and not (landed["at_bottom"] and landed["top"] > 0):
                faults.append(f"the link {link} lands {landed['top']:.0f} px from its section")
        browser.execute_script("window.scrollTo(0, 0)")
    faults += record_faults(page, seen["files"])
    faults += text_faults(page)
    if seen["scroll_width"] > seen["window_width"]:
        faults.append(f"the page is {seen['scroll_width']} px wide in a window of "
                      f"{seen['window_width']} px")
    for entry in browser.get_log("browser"):
        if entry.get("level") == "SEVERE":
            faults.append(f"the browser logs: {entry.get('message')}")

    height = min(seen["scroll_height"], LONGEST_SCREENSHOT)
    shot = browser.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": True,
        "clip": {"x": 0, "y": 0, "width": WINDOW_WIDTH, "height": height, "scale": 1}})
    screenshot = output_folder / (screenshot_name + ".png")
    screenshot.write_bytes(base64.b64decode(shot["data"]))
    browser.get("about:blank")
    colours = browser.execute_async_script(COUNT_COLOURS, "data:image/png;base64," + shot["data"])
    if colours["width"] == 0:
        faults.append(f"the screenshot {screenshot} cannot be read back")
    elif colours["differing"] == 0:
        faults.append(f"the screenshot {screenshot} is blank: a single colour")
    print(f"{page}: {len(seen['plots'])} plots, screenshot {screenshot} "
          f"({colours['width']} x {colours['height']})")
    return faults


def main(arguments):
    if len(arguments) < 2:
        print("usage: check_pages_in_browser.py OUTPUT_FOLDER PAGE.html...", file=sys.stderr)
        return 2
    try:
        import selenium  # noqa: F401
    except ImportError:
        return skip("python3-selenium is not installed")
    if not shutil.which("chromium"):
        return skip("chromium is not installed")
    if not shutil.which("chromedriver"):
        return skip("chromedriver (chromium-driver) is not installed")
    output_folder = pathlib.Path(arguments[0])
    output_folder.mkdir(parents=True, exist_ok=True)
    pages = [pathlib.Path(argument) for argument in arguments[1:]]
    missing = [str(page) for page in pages if not page.is_file()]
    if missing:
        print("no such page: " + ", ".join(missing), file=sys.stderr)
        return 1

    faults = []
    with tempfile.TemporaryDirectory(prefix="browser-profile-") as profile:
        browser = start_browser(profile)
        try:
            stems = [page.stem for page in pages]
            for page in pages:
                # Pages of one name from several folders: the screenshots
                # take the name of the folder above too.
                name = page.stem if stems.count(page.stem) == 1 else (
                    f"{page.resolve().parent.parent.name}-{page.resolve().parent.name}-{page.stem}")
                faults += [f"{page}: {fault}"
                           for fault in check_page(browser, page, output_folder, name)]
        finally:
            browser.quit()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
