#!/usr/bin/env python3
"""Opens report pages in a headless browser and checks what a person sees.

For each page: every plot's SVG box is laid out with a size, holds its lines
(polyline or path elements) and its legend; the page is no wider than a
laptop's window; the browser logs no error; and a screenshot, saved in the
output folder under the page's name with ".png", is not a single colour.

Needs Debian's chromium, chromium-driver and python3-selenium; where one of
them is missing, says which and exits with status 77, so that CTest counts
the test as skipped. Exits with status 1 when a check fails, naming it.

usage: check_pages_in_browser.py OUTPUT_FOLDER PAGE.html...
"""
import base64
import pathlib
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
const plots = Array.from(document.querySelectorAll('svg')).map((svg, index) => {
  const box = svg.getBoundingClientRect();
  const lines = Array.from(svg.querySelectorAll('polyline, path'));
  return {
    index: index,
    title: (svg.querySelector('title') || {}).textContent || '',
    width: box.width,
    height: box.height,
    lines: lines.length,
    legend_entries: svg.querySelectorAll('.legend text').length,
  };
});
return {
  plots: plots,
  scroll_width: document.documentElement.scrollWidth,
  scroll_height: document.documentElement.scrollHeight,
  window_width: window.innerWidth,
};
"""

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


def check_page(browser, page, output_folder):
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
    screenshot = output_folder / (page.stem + ".png")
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
            for page in pages:
                faults += [f"{page}: {fault}" for fault in check_page(browser, page, output_folder)]
        finally:
            browser.quit()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
