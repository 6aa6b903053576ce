"""filtercalc-web's page in a real browser: headless Chromium, driven by
Selenium through chromedriver, loads the page from the real server and is
used as a person uses it, by typing; what it shows is held to
filtercalc-design's own output for the same options.

    page_in_browser.py SCENARIO FILTERCALC-WEB FILTERCALC-DESIGN

Scenarios: design, invalid, shared, netlist, cancel, layout. Exit status 0
when the scenario holds, 1 when it does not (the reason on standard error),
77 when a tool it needs is missing (the reason on standard output).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request
import xml.etree.ElementTree as ET

SKIP = 77
SVG = "{http://www.w3.org/2000/svg}"

try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    print("Selenium is not installed (Debian package python3-selenium; tools/run-tests installs it)")
    sys.exit(SKIP)

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
CHROMEDRIVER = shutil.which("chromedriver")
if not CHROMIUM or not CHROMEDRIVER:
    print("Chromium or its driver is not installed (Debian packages chromium and chromium-driver; "
          "tools/run-tests installs them)")
    sys.exit(SKIP)


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


class Server:
    """filtercalc-web on a free port in its own directory."""

    def __init__(self, binary, directory, *arguments):
        self.process = subprocess.Popen(
            [binary, "--port", "0", "--jobs", "2", *arguments], cwd=directory,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=sys.stderr, text=True)
        line = self.process.stdout.readline().strip()
        prefix = "filtercalc-web: listening on "
        check(line.startswith(prefix), "the server's first line: " + line)
        self.url = line[len(prefix):]

    def progress(self, run):
        try:
            with urllib.request.urlopen(self.url + "api/progress?run=" + run, timeout=10) as answer:
                return json.load(answer)
        except urllib.error.HTTPError as e:
            return {"state": "unknown (%d)" % e.code}

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Companion:
    def __init__(self, binary, directory):
        self.binary = binary
        self.directory = directory

    def run(self, *arguments):
        done = subprocess.run([self.binary, *arguments], cwd=self.directory,
                              capture_output=True, text=True, timeout=300)
        check(done.returncode == 0, "filtercalc-design %s: %s" % (" ".join(arguments), done.stderr))
        return done.stdout

    def error(self, *arguments):
        done = subprocess.run([self.binary, *arguments], cwd=self.directory,
                              capture_output=True, text=True, timeout=300)
        check(done.returncode != 0, "filtercalc-design took %s" % " ".join(arguments))
        return done.stderr.strip().removeprefix("filtercalc-design: error: ")


def browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="filtercalc-chromium-")
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=1280,1400"]:
        options.add_argument(flag)
    # Chromium will not start as root without it; users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    driver.profile_directory = profile
    return driver


def wait(driver, condition, what, seconds=120):
    try:
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: condition(d))
    except TimeoutException:
        raise Failed("waited %d s for %s; the status said: %s" % (
            seconds, what, driver.find_element(By.ID, "status").text))


def field(driver, name):
    return driver.find_element(By.CSS_SELECTOR, '#requirement [name="%s"]' % name)


def type_into(driver, name, text):
    element = field(driver, name)
    element.send_keys(Keys.CONTROL, "a")
    element.send_keys(Keys.BACKSPACE)
    element.send_keys(text)


def choose(driver, name, value):
    Select(field(driver, name)).select_by_value(value)


def shown_design(driver):
    """The parts, the check and the plot as the page shows them, once it
    has drawn a design and nothing is pending."""
    def settled(d):
        rows = d.find_elements(By.CSS_SELECTOR, "#components tbody tr")
        stale = "stale" in d.find_element(By.ID, "result").get_attribute("class")
        return rows and not stale
    wait(driver, settled, "a design")
    parts = [(row.get_attribute("data-part"),
              row.find_element(By.CSS_SELECTOR, "[data-value]").get_attribute("data-value"))
             for row in driver.find_elements(By.CSS_SELECTOR, "#components tbody tr")]
    check_box = driver.find_element(By.ID, "check")
    plot = driver.find_element(By.CSS_SELECTOR, "#plot svg#response")
    polylines = driver.execute_script(
        "return [...arguments[0].querySelectorAll('polyline')].map(p => p.getAttribute('points'));",
        plot)
    return {"parts": parts, "pass": check_box.get_attribute("data-pass-loss-db"),
            "stop": check_box.get_attribute("data-stop-loss-db"), "polylines": polylines,
            "schematic parts": len(driver.find_elements(By.CSS_SELECTOR, "#schematic g.part"))}


def expect_companion(shown, companion, arguments, directory):
    """The page's design is filtercalc-design's for these arguments: every
    part with the same value (read back as the same double), the same
    largest pass-band and smallest stop-band loss, the same curves."""
    plot = os.path.join(directory, "companion-plot.svg")
    design = json.loads(companion.run(*arguments, "--format", "json", "--plot", plot))
    expected = [(c["name"], float(c["value"])) for c in design["components"]]
    got = [(name, float(value)) for name, value in shown["parts"]]
    check(got == expected, "the parts %s, where filtercalc-design has %s" % (got, expected))
    exact = design["check"]["exact"]
    check(float(shown["pass"]) == exact["passLossDb"],
          "data-pass-loss-db %s against %s" % (shown["pass"], exact["passLossDb"]))
    check(float(shown["stop"]) == exact["stopLossDb"],
          "data-stop-loss-db %s against %s" % (shown["stop"], exact["stopLossDb"]))
    curves = [p.get("points") for p in ET.parse(plot).getroot().iter(SVG + "polyline")]
    check(shown["polylines"] == curves, "the plot's curves are not filtercalc-design's")
    check(shown["schematic parts"] == len(expected), "the schematic's parts")
    print("%d parts, the pass band's largest loss %s dB, the stop band's smallest %s dB and %d "
          "curves, as filtercalc-design's" % (len(got), shown["pass"], shown["stop"], len(curves)))
    return design


TYPICAL_BPF = ["--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
               "--pass", "9.51249218,10.5124922", "--stop", "9.23194885,10.8319492"]


def type_typical_bpf(driver):
    choose(driver, "kind", "bpf")
    choose(driver, "method", "synthesise")
    type_into(driver, "impedance", "50")
    type_into(driver, "ripple", "0.1")
    type_into(driver, "attenuation", "40")
    type_into(driver, "pass", "9.51249218,10.5124922")
    type_into(driver, "stop", "9.23194885,10.8319492")
    choose(driver, "series", "E24")


def scenario_design(driver, server, companion, directory):
    driver.get(server.url)
    wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, '#requirement [name="kind"]'), "the form")
    # The form is the table of options: each control named after its option.
    table = json.load(urllib.request.urlopen(server.url + "api/options"))
    names = {o["name"] for o in table["options"]}
    controls = driver.execute_script(
        "return [...document.querySelectorAll('#requirement [name]')].map(e => e.name);")
    check(set(controls) - {"method"} <= names, "controls named after no option: %s" % controls)
    check({"kind", "impedance", "ripple", "attenuation", "pass", "stop", "approximation", "order",
           "dual", "load", "q-inductor", "q-capacitor", "series", "tolerance", "trials", "seed",
           "distribution", "tuned", "yield"} <= set(controls), "options missing from the form")
    type_typical_bpf(driver)
    wait(driver, lambda d: "kind=bpf" in d.current_url and "series=E24" in d.current_url, "the link")
    shown = shown_design(driver)
    expect_companion(shown, companion, ["bpf", "--synthesise", *TYPICAL_BPF, "--series", "E24"],
                     directory)


def scenario_invalid(driver, server, companion, directory):
    driver.get(server.url + "?kind=lpf&method=table&impedance=50&ripple=0.1&attenuation=40"
               "&pass=10&stop=12")
    shown_design(driver)
    type_into(driver, "ripple", "7")
    message = companion.error("lpf", "--impedance", "50", "--ripple", "7", "--attenuation", "40",
                              "--pass", "10", "--stop", "12")
    error = wait(driver, lambda d: d.find_element(By.ID, "ripple-error").is_displayed() and
                 d.find_element(By.ID, "ripple-error"), "the ripple's message")
    check(error.text == message, "the message %r, where filtercalc-design says %r" % (error.text, message))
    check(field(driver, "ripple").get_attribute("aria-invalid") == "true", "the ripple is not marked")
    check(field(driver, "ripple").get_attribute("aria-describedby") == "ripple-error",
          "the message is not the field's description")
    invalid = driver.find_elements(By.CSS_SELECTOR, '[aria-invalid="true"]')
    check(len(invalid) == 1, "%d fields marked" % len(invalid))
    # An edge out of order is marked at its own field.
    type_into(driver, "ripple", "0.1")
    type_into(driver, "stop", "9")
    message = companion.error("lpf", "--impedance", "50", "--ripple", "0.1", "--attenuation", "40",
                              "--pass", "10", "--stop", "9")
    wait(driver, lambda d: d.find_element(By.ID, "stop-error").text == message, "the stop edge's message")
    check(field(driver, "ripple").get_attribute("aria-invalid") is None, "the mended ripple is still marked")


def scenario_shared(driver, server, companion, directory):
    link = (server.url + "?kind=hpf&method=synthesise&impedance=75&ripple=0.5&attenuation=30"
            "&pass=12&stop=7&approximation=chebyshev&dual=true")
    driver.get(link)
    shown = shown_design(driver)
    check(field(driver, "impedance").get_attribute("value") == "75", "the link's impedance")
    check(field(driver, "dual").is_selected(), "the link's dual")
    expect_companion(shown, companion,
                     ["hpf", "--synthesise", "--impedance", "75", "--ripple", "0.5", "--attenuation",
                      "30", "--pass", "12", "--stop", "7", "--approximation", "chebyshev", "--dual"],
                     directory)
    # The page's own link after an edit, opened afresh, shows the same.
    type_into(driver, "load", "150")
    wait(driver, lambda d: "load=150" in d.current_url, "the link to follow the edit")
    edited = shown_design(driver)
    link = driver.current_url
    driver.get("about:blank")
    driver.get(link)
    check(shown_design(driver) == edited, "the shared link shows another design")
    check(field(driver, "load").get_attribute("value") == "150", "the link's load")


def scenario_netlist(driver, server, companion, directory):
    downloads = driver.downloads
    driver.get(server.url + "?kind=lpf&method=synthesise&impedance=50&ripple=0.1&attenuation=60"
               "&pass=10&stop=11")
    shown_design(driver)
    button = driver.find_element(By.CSS_SELECTOR, '#downloads button[data-format="spice"]')
    button.send_keys(Keys.ENTER)  # as from the keyboard
    path = os.path.join(downloads, "lpf-n10-50ohm.cir")
    deadline = time.time() + 60
    while not os.path.exists(path) and time.time() < deadline:
        time.sleep(0.05)
    check(os.path.exists(path), "no lpf-n10-50ohm.cir among %s" % os.listdir(downloads))
    time.sleep(0.2)
    with open(path) as f:
        netlist = f.read()
    expected = companion.run("lpf", "--synthesise", "--impedance", "50", "--ripple", "0.1",
                             "--attenuation", "60", "--pass", "10", "--stop", "11", "--format", "spice")
    check(netlist == expected, "the netlist is not filtercalc-design's")
    ngspice = shutil.which("ngspice")
    check(ngspice is not None, "ngspice is not installed (tools/run-tests installs it)")
    run = subprocess.run([ngspice, "-b", path], cwd=downloads, capture_output=True, text=True,
                         timeout=120)
    check(run.returncode == 0, "ngspice: " + run.stderr[-2000:])
    check("loss" in run.stdout.lower(), "ngspice printed no loss")
    for name in ["text", "csv", "json", "touchstone", "plot", "schematic"]:
        driver.find_element(By.CSS_SELECTOR, '#downloads button[data-format="%s"]' % name).click()
    for name in ["lpf-n10-50ohm.txt", "lpf-n10-50ohm.csv", "lpf-n10-50ohm.json",
                 "lpf-n10-50ohm.s2p", "lpf-n10-50ohm-response.svg", "lpf-n10-50ohm-schematic.svg"]:
        target = os.path.join(downloads, name)
        deadline = time.time() + 60
        while not os.path.exists(target) and time.time() < deadline:
            time.sleep(0.05)
        check(os.path.exists(target), "no download " + name)


def scenario_cancel(driver, server, companion, directory):
    # Design for yield whose final estimate has a million tuned trials:
    # long enough to be edited while it runs.
    driver.get(server.url + "?kind=lpf&method=yield&impedance=50&ripple=0.1&attenuation=40"
               "&pass=10&stop=12&yield=90&tolerance=2&seed=1&trials=1000000&tuned=true")
    first = wait(driver, lambda d: d.find_element(By.ID, "progress").get_attribute("data-run"),
                 "the run's name")
    deadline = time.time() + 120
    while server.progress(first).get("state") != "running" and time.time() < deadline:
        time.sleep(0.05)
    check(server.progress(first).get("state") == "running", "the run did not start")
    type_into(driver, "seed", "2")
    second = wait(driver, lambda d: d.find_element(By.ID, "progress").get_attribute("data-run") != first
                  and d.find_element(By.ID, "progress").get_attribute("data-run"), "a new run")
    deadline = time.time() + 30
    while server.progress(first).get("state") != "stopped" and time.time() < deadline:
        time.sleep(0.05)
    check(server.progress(first).get("state") == "stopped",
          "the old run goes on: %s" % server.progress(first))
    check(server.progress(second).get("state") in ("queued", "running"),
          "the new run: %s" % server.progress(second))
    print("run %s stopped when the seed was edited; run %s took its place" % (first, second))


def scenario_layout(driver, server, companion, directory):
    """Readable on a 390-pixel-wide phone and usable with the keyboard
    alone: nothing wider than the screen but the scrolled pictures, every
    control labelled and reached by Tab."""
    # A window is never narrower than 500 pixels: the phone's screen is emulated.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
    driver.get(server.url)
    shown_design(driver)
    width = driver.execute_script("return document.documentElement.scrollWidth;")
    viewport = driver.execute_script("return window.innerWidth;")
    check(viewport <= 390, "the window is %d wide" % viewport)
    check(width <= viewport, "the page is %d wide on a %d-pixel screen" % (width, viewport))
    unlabelled = driver.execute_script(
        "return [...document.querySelectorAll('input, select, button')]"
        ".filter(e => !(e.labels && e.labels.length) && !e.textContent.trim()).map(e => e.name);")
    check(unlabelled == [], "controls without a label: %s" % unlabelled)
    visible = driver.execute_script(
        "return [...document.querySelectorAll('#requirement input, #requirement select')]"
        ".filter(e => e.offsetParent !== null).map(e => e.name);")
    reached = []
    body = driver.find_element(By.TAG_NAME, "body")
    body.click()
    for _ in range(len(visible) + 5):
        driver.switch_to.active_element.send_keys(Keys.TAB)
        name = driver.switch_to.active_element.get_attribute("name")
        if name in visible and name not in reached:
            reached.append(name)
    check(reached == visible, "Tab reaches %s of %s" % (reached, visible))
    # Typing alone changes the design.
    field(driver, "attenuation").send_keys(Keys.BACKSPACE, "5")
    wait(driver, lambda d: "attenuation=65" in d.current_url, "the typed attenuation")
    cookies = driver.get_cookies()
    storage = driver.execute_script("return localStorage.length + sessionStorage.length;")
    check(cookies == [] and storage == 0, "cookies %s or storage %d" % (cookies, storage))


SCENARIOS = {"design": scenario_design, "invalid": scenario_invalid, "shared": scenario_shared,
             "netlist": scenario_netlist, "cancel": scenario_cancel, "layout": scenario_layout}


def main():
    scenario, web, design = sys.argv[1], sys.argv[2], sys.argv[3]
    directory = tempfile.mkdtemp(prefix="filtercalc-page-")
    downloads = os.path.join(directory, "downloads")
    os.mkdir(downloads)
    server = Server(web, directory, "--max-trials", "1000000")
    driver = None
    try:
        driver = browser(downloads)
        driver.downloads = downloads
        SCENARIOS[scenario](driver, server, Companion(design, directory), directory)
    except Failed as e:
        print("%s: %s" % (scenario, e), file=sys.stderr)
        return 1
    finally:
        if driver is not None:
            driver.quit()
            shutil.rmtree(driver.profile_directory, ignore_errors=True)
        server.stop()
        shutil.rmtree(directory, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
