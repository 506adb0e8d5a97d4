#!/usr/bin/python3
# Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the optimised program as a person makes them, from outside
the process: controls are found by role and name on the accessibility bus,
pressed with real pointer clicks at the place the bus reports and typed into
with real keys. Run by tests/e2e/run.sh, which provides the X server, the
session bus and the accessibility bus.

    journeys.py [JOURNEY...]       all journeys when none is named

A failure names the journey and the step, and leaves a picture of each of the
program's windows in $E2E_OUT."""
import json
import os
import signal
import subprocess
import sys
import time
import traceback

import pyatspi

import x11

BIN = os.environ["ZELKOR_BIN"]
OUT = os.environ["E2E_OUT"]
WORK = os.environ["E2E_WORK"]
LINE = os.path.join(WORK, "line.json")
FILES = os.path.join(WORK, "files")
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "20"))



class JourneyFailed(Exception):
    pass


class Journey:
    """The running journey and step, for the failure report."""
    name = ""
    step = ""
    started = 0.0
    app = None


def step(text):
    Journey.step = text
    print(f"  {Journey.name} {time.monotonic() - Journey.started:5.1f} s: {text}", flush=True)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls `probe` until it returns something true; fails naming `what`."""
    end = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < end:
        try:
            found = probe()
            if found:
                return found
        except Exception as error:  # the tree changes under us while windows come and go
            last_error = error
        time.sleep(0.1)
    raise JourneyFailed(f"no {what} after {timeout:.0f} s" + (f" ({last_error})" if last_error else ""))


def run(*command, check=True):
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise JourneyFailed(f"{' '.join(command)} ended with {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def cli(*args, check=True):
    return run(os.path.join(BIN, "zelkor-cli"), *args, check=check)


# ---- the program on the bus ------------------------------------------------------------------

class App:
    # Qt 5.15 registers once, at start; if it tries before its connection to
    # the accessibility bus is up ("Error in contacting registry: Not
    # connected to D-Bus server") it is never listed. run.sh puts the bus's
    # address on the root window so that Qt connects first; should a start
    # still lose, the program is started again.
    ATTEMPTS = 6
    REGISTER_TIMEOUT = 6

    def __init__(self, *args, port="sim:" + LINE):
        self.log = open(os.path.join(OUT, "program.log"), "a")
        env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   ZELKOR_PORT=port)
        Journey.app = self
        for attempt in range(1, self.ATTEMPTS + 1):
            self.proc = subprocess.Popen([os.path.join(BIN, "zelkor"), *args], env=env,
                                         stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
            try:
                self.root = wait_for("program on the accessibility bus", self._find_app, self.REGISTER_TIMEOUT)
                break
            except JourneyFailed:
                self.proc.kill()
                self.proc.wait()
                if attempt == self.ATTEMPTS:
                    raise
                print(f"  {Journey.name}: the program did not register on the bus; starting it again", flush=True)
        self.main = wait_for("main window", lambda: self.window(lambda w: w.getRoleName() == "frame"))

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.proc.pid and app.childCount > 0:
                return app
        return None

    def windows(self):
        return [w for w in self.root if w is not None]

    def window(self, predicate):
        for w in self.windows():
            if predicate(w) and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        return None

    def x_windows(self):
        """The program's visible top-level X windows, for pictures and closing."""
        out = run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), check=False)
        return [int(w) for w in out.split()]

    def close(self):
        """Closes the main window as a person would, and waits for the end."""
        if self.proc.poll() is None:
            for window in self.x_windows():
                x11.close_window(window)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
                raise JourneyFailed("the program did not end when its window was closed")
        Journey.app = None
        self.log.close()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
        Journey.app = None


def descendant(root, matches, showing=True):
    """The first node under `root` for which `matches` is true, depth first.
    With `showing`, hidden subtrees (a wizard's other pages, closed menus) are
    not walked: each node costs calls on the bus, and a window holds many."""
    for child in root:
        if child is None:
            continue
        if showing and not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if matches(child):
            return child
        found = descendant(child, matches, showing)
        if found is not None:
            return found
    return None


def find(root, role, name=None, contains=None, described=None, timeout=TIMEOUT, showing=True):
    """The first node under `root` with `role` (any role for None) and the name
    `name`, or a name containing `contains`, or a description containing
    `described`."""
    def matches(node):
        if role is not None and node.getRoleName() != role:
            return False
        if name is not None and node.name != name:
            return False
        if described is not None and described not in (node.description or ""):
            return False
        return contains is None or contains in node.name
    label = f"{role or 'node'} '{name if name is not None else contains or described or ''}'"
    return wait_for(label, lambda: descendant(root, matches, showing), timeout)


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise JourneyFailed(f"{node.getRoleName()} '{node.name}' has no place on the screen")
    return box.x + box.width // 2, box.y + box.height // 2


def click(node):
    x, y = centre(node)
    click_at(x, y)


def click_at(x, y):
    # "mousemove --sync" waits for the pointer to arrive, and for a pointer
    # already there it waits out its own timeout of 15 s.
    here = dict(item.split(":") for item in run("xdotool", "getmouselocation").split() if ":" in item)
    if (int(here["x"]), int(here["y"])) == (x, y):
        run("xdotool", "click", "1")
    else:
        run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
    time.sleep(0.2)


def keys(*names):
    run("xdotool", "key", "--delay", "50", *names)
    time.sleep(0.2)


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)


def text_of(node):
    return node.queryText().getText(0, -1)


def menu(app, *path):
    """Opens the menu bar's entry and each submenu of `path` with pointer
    clicks, and clicks the last entry (an action's "Press" leaves the menu open)."""
    bar = find(app.main, "menu bar")
    click(find(bar, "menu item", path[0]))
    for entry in path[1:]:
        click(find(app.root, "menu item", entry))


def press_button(root, name):
    click(find(root, "push button", name))


def message_box(app, contains=None):
    """The message box on screen (a dialog or alert), optionally with a text."""
    def probe():
        for w in app.windows():
            if w.getRoleName() in ("dialog", "alert") and w.getState().contains(pyatspi.STATE_SHOWING):
                if contains is None or pyatspi.findDescendant(
                        w, lambda n: n is not None and contains in (n.name or "")):
                    return w
        return None
    return wait_for(f"message box{' saying ' + contains if contains else ''}", probe)


# ---- the line file ---------------------------------------------------------------------------

def write_line(devices):
    with open(LINE + ".new", "w") as f:
        json.dump({"devices": devices}, f)
    os.replace(LINE + ".new", LINE)


def read_line():
    with open(LINE) as f:
        return json.load(f)["devices"]


# ---- journeys --------------------------------------------------------------------------------

def setup_line():
    """A line file with a DS1923 and a DS1921G, their ROM codes drawn by the
    simulator the first time a program opens the line."""
    step("a line file with a DS1923 and a DS1921G")
    if os.path.exists(LINE):
        os.remove(LINE)
    cli("list", "--port", "sim:" + LINE)  # a new line file: the adapter alone
    write_line(read_line() + [{"type": "DS1923"}, {"type": "DS1921G"}])
    cli("list", "--port", "sim:" + LINE)
    kinds = {entry["type"]: entry["rom"] for entry in read_line() if "rom" in entry}
    if "DS1923" not in kinds or "DS1921G" not in kinds:
        raise JourneyFailed(f"line file without the two loggers: {read_line()}")
    return kinds


def selected_item(view):
    """The selected item of a list. Qt 5 offers no Selection interface on the
    bus, only each item's state."""
    return next((i for i in view if i is not None and i.getState().contains(pyatspi.STATE_SELECTED)), None)


def settled(app):
    """True once no window but the main one is on screen (a read shows its
    progress in a window of its own, which takes the keyboard meanwhile)."""
    return all(w.getRoleName() == "frame" for w in app.windows() if w.getState().contains(pyatspi.STATE_SHOWING))


def select_with_keyboard(app, model):
    """Moves the list's highlight to the logger of `model` with the arrow keys,
    every logger passed on the way being read; its ROM text as listed."""
    step("the logger list shows the loggers")
    loggers = find(app.main, "list", "Регистраторы на линии")
    wait_for("two loggers in the list", lambda: loggers.childCount >= 2)
    step(f"move to the {model} with the arrow keys")
    # A click on the list's empty part gives it the keyboard, selecting nothing.
    box = loggers.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click_at(box.x + box.width // 2, box.y + box.height - 10)
    if selected_item(loggers) is not None:
        raise JourneyFailed("a click on the list's empty part selected a logger")
    chosen = None
    for index in range(loggers.childCount):
        # Home puts the keyboard's place on the first row, which the space
        # bar chooses; then each arrow key chooses the next.
        keys(*(("Home", "space") if index == 0 else ("Down",)))
        row = loggers.getChildAtIndex(index)
        chosen = wait_for(f"list item {index + 1} selected",
                          lambda: selected_item(loggers) if selected_item(loggers) == row else None)
        wait_for(f"the read of item {index + 1} finished", lambda: settled(app))
        if f"({model}" in chosen.name:
            break
    else:
        raise JourneyFailed(f"no list item of a {model}")
    rom = chosen.name.split()[-1]
    return shown_in_full(app, model, rom)


def shown_in_full(app, model, rom):
    """Opens the full information of the chosen logger and checks its ROM; the ROM."""
    step(f"the full information names the {model} {rom}")
    press_button(app.main, "Показать полную информацию")
    wait_for(f"serial number {rom} on the information page",
             lambda: text_of(find(app.main, "text", "Серийный номер:", timeout=1)) == rom)
    return rom


def select_with_pointer(app, model):
    """Clicks the logger of `model` in the list; its ROM text as listed."""
    step(f"click the {model} in the logger list")
    loggers = find(app.main, "list", "Регистраторы на линии")
    item = wait_for(f"list item of a {model}", lambda: next(
        (i for i in loggers if i is not None and f"({model}" in i.name), None))
    rom = item.name.split()[-1]
    click(item)
    return shown_in_full(app, model, rom)


def save_through_dialog(app, path):
    step(f"save as {os.path.basename(path)} through the menu and the file dialog")
    menu(app, "Регистраторы", "Сохранить")
    dialog = wait_for("file dialog", lambda: app.window(lambda w: w.getRoleName() == "dialog"))
    field = wait_for("file name field", lambda: pyatspi.findDescendant(
        dialog, lambda n: n is not None and n.getRoleName() == "text"
        and n.getState().contains(pyatspi.STATE_EDITABLE) and n.getState().contains(pyatspi.STATE_FOCUSED)))
    click(field)
    keys("ctrl+a")
    type_text(path)
    keys("Return")
    step(f"{os.path.basename(path)}: the program says the file is saved")
    press_button(message_box(app, "Сохранение завершено"), "OK")
    wait_for(f"file {path}", lambda: os.path.exists(path) and os.path.getsize(path) > 0)


def journey_read():
    step("the demo line's DS1923 as zelkor-cli reads it")
    listed = [line.split()[0] for line in cli("list", "--port", "sim:demo").splitlines() if "(DS1923" in line]
    if not listed:
        raise JourneyFailed("zelkor-cli lists no DS1923 on the demo line")
    folder = os.path.join(FILES, "demo")
    os.makedirs(folder, exist_ok=True)
    written = [line for line in cli("read", listed[0], "--lxl", folder, "--port", "sim:demo").splitlines()
               if line.endswith(".lxl")]
    info = cli("info", written[0])
    samples = next((line.split(":")[1].strip() for line in info.splitlines() if line.startswith(("Mission samples:", "Замеров миссии:"))), "")
    if not samples.isdigit() or int(samples) == 0:
        raise JourneyFailed(f"zelkor-cli info shows no samples of the demo DS1923:\n{info}")
    # The demo line is the one a new user tries: every kind of logger, each
    # on a mission, so the arrow keys pass loggers that are read on the way.
    app = App(port="sim:demo")
    rom = select_with_keyboard(app, "DS1923")
    if rom != listed[0]:
        raise JourneyFailed(f"the program shows the DS1923 {rom}, zelkor-cli lists {listed[0]}")
    step("the family filter, found by its label, leaves the DS1923 alone in the list, still chosen")
    choose(labelled(app.main, "combo box", "Семейство регистраторов:"), "ZI-2 (DS1923)")
    loggers = find(app.main, "list", "Регистраторы на линии")
    wait_for("the DS1923 alone in the list", lambda: loggers.childCount == 1
             and loggers.getChildAtIndex(0).name.endswith(rom) and selected_item(loggers) is not None)
    step(f"the information page counts {samples} samples of the mission")
    wait_for(f"{samples} samples on the information page", lambda: text_of(
        find(app.main, "text", "Количество замеров в текущей миссии:", timeout=1)).split()[0] == samples)
    step("the plot describes the same samples")
    menu(app, "Регистраторы", "График")
    find(app.main, None, described=f"замеров: {samples},")
    app.close()


def journey_save():
    setup_line()
    app = App()
    rom = select_with_pointer(app, "DS1923")
    lxl, pdf, csv = (os.path.join(FILES, f"ds1923.{kind}") for kind in ("lxl", "pdf", "csv"))
    for path in (lxl, pdf, csv):
        save_through_dialog(app, path)
    app.close()
    step("the saved files hold the DS1923")
    verified = cli("verify", lxl).strip()
    if verified != f"{lxl}: valid":
        raise JourneyFailed(f"zelkor-cli verify said '{verified}'")
    info = cli("info", lxl)
    if "DS1923" not in info:
        raise JourneyFailed(f"zelkor-cli info does not name a DS1923: {info}")
    with open(pdf, "rb") as f:
        if not f.read(5) == b"%PDF-":
            raise JourneyFailed("the PDF file does not start as a PDF")
    with open(csv, encoding="utf-8", errors="replace") as f:
        if rom not in f.read():
            raise JourneyFailed(f"the CSV file does not name the logger {rom}")


def journey_open_file():
    setup_line()
    step("an LXL file of the DS1923, written by zelkor-cli")
    folder = os.path.join(FILES, "open")
    os.makedirs(folder, exist_ok=True)
    written = [line for line in cli("read", "--all", "--lxl", folder, "--port", "sim:" + LINE).split("\n")
               if line.endswith(".lxl")]
    lxl = next((path for path in written if os.path.exists(path)), None)
    if not lxl:
        raise JourneyFailed(f"zelkor-cli read wrote no LXL file: {written}")
    step("zelkor FILE.lxl shows the file page on it")
    app = App(lxl)
    wait_for(f"the file page on {lxl}",
             lambda: text_of(find(app.main, "text", "Активный файл:", timeout=1)) == os.path.abspath(lxl))
    app.close()


def answer_boxes(app, until, timeout=TIMEOUT):
    """Answers every question and note the program shows ("Да", "Yes", "OK")
    until a box says `until`; that box is closed too."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for window in app.windows():
            if window.getRoleName() not in ("dialog", "alert") or not window.getState().contains(pyatspi.STATE_SHOWING):
                continue
            said = pyatspi.findDescendant(window, lambda n: n is not None and until in (n.name or ""))
            button = pyatspi.findDescendant(window, lambda n: n is not None and n.getRoleName() == "push button"
                                            and n.name in ("Да", "&Да", "Yes", "&Yes", "OK"))
            if button is not None:
                step(f"answer '{button.name}' to '{window.name}'" + (" (the end)" if said else ""))
                click(button)
                if said:
                    return
        time.sleep(0.3)
    raise JourneyFailed(f"no box saying '{until}' after {timeout:.0f} s")


def mission_state(rom):
    """The logger as zelkor-cli reads it from the line: its JSON document."""
    folder = os.path.join(FILES, f"state-{time.monotonic_ns()}")
    os.makedirs(folder)
    written = [line for line in cli("read", rom, "--lxl", folder, "--port", "sim:" + LINE).split("\n")
               if line.endswith(".lxl")]
    if not written:
        raise JourneyFailed(f"zelkor-cli read {rom} wrote nothing")
    return json.loads(cli("export", written[0], "--json", "-"))


def page_caption(wizard):
    """The caption of the wizard's page on screen: the first label of the one
    page of its stack that is showing."""
    stack = find(wizard, "layered pane", timeout=1)
    page = descendant(stack, lambda n: n.getRoleName() == "filler")
    label = page and descendant(page, lambda n: n.getRoleName() == "label")
    return label.name if label else None


def set_text(field, value):
    """Types `value` over a field's text and leaves the field, as a person
    does, so the program takes the text."""
    click(field)
    keys("ctrl+a")
    type_text(value)
    keys("Tab")


def labelled(root, role, label, timeout=TIMEOUT):
    """The node with `role` that a label `label` names, as a screen reader
    finds it (Qt 5 names a combo box by its current text, and points to its
    label through a relation)."""
    def matches(node):
        return node.getRoleName() == role and any(
            relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            and any(relation.getTarget(i).name == label for i in range(relation.getNTargets()))
            for relation in node.getRelationSet())
    return wait_for(f"{role} labelled '{label}'", lambda: descendant(root, matches), timeout)


def choose(combo, item):
    """Opens a combo box with a click and clicks its `item`; a combo box's
    name on the bus is its current text."""
    if combo.name == item:
        return
    click(combo)
    click(find(combo, "list item", item))
    wait_for(f"'{item}' chosen", lambda: combo.name == item)


def journey_mission():
    kinds = setup_line()
    rom = kinds["DS1923"]
    if mission_state(rom)["mission"]["running"]:
        raise JourneyFailed(f"the fresh DS1923 {rom} is on a mission already")
    app = App()
    select_with_pointer(app, "DS1923")
    step("start the wizard")
    press_button(app.main, "Запуск миссии")
    wizard = wait_for("the mission wizard", lambda: app.window(
        lambda w: w.name.startswith("Запуск новой миссии")))
    # A fresh chip holds equal alarm thresholds, which the wizard refuses: a
    # person sets a band, as here, and asks for humidity.
    thresholds = {"Аварийные пороги температуры:": ("2", "8"), "Аварийные пороги влажности:": ("30", "70")}
    seen = []
    for _ in range(20):
        caption = wait_for("a wizard page", lambda: page_caption(wizard))
        step(f"page '{caption}'")
        seen.append(caption)
        if caption == "Настройка регистрируемых величин:":
            choose(labelled(wizard, "combo box", "Регистрируемые величины:"), "Температура и влажность")
        if caption in thresholds:
            for label, value in zip(("Нижний порог:", "Верхний порог:"), thresholds[caption]):
                set_text(find(wizard, "text", label), value)
        start = find(wizard, "push button", "Запуск")
        if start.getState().contains(pyatspi.STATE_ENABLED):
            step("press 'Запуск'")
            click(start)
            break
        press_button(wizard, "Вперёд ->")
        refused = next((w for w in app.windows() if w.getRoleName() in ("dialog", "alert")
                        and w.getState().contains(pyatspi.STATE_SHOWING)), None)
        if refused is not None and page_caption(wizard) == caption:
            said = descendant(refused, lambda n: n.getRoleName() == "label" and n.name)
            raise JourneyFailed(f"the wizard refused the page: {said.name if said else refused.name}")
        wait_for("the next page", lambda: page_caption(wizard) != caption)
    else:
        raise JourneyFailed("the wizard never offered 'Запуск'")
    if "Аварийные пороги влажности:" not in seen:
        raise JourneyFailed(f"the wizard showed no humidity page: {seen}")
    answer_boxes(app, "Миссия успешно запущена")
    app.close()
    step("zelkor-cli reads the DS1923 with its new mission")
    after = mission_state(rom)
    mission = after["mission"]
    series = {entry["quantity"]: entry["thresholds"] for entry in after["series"]}
    expected = {"temperature": (2, 8), "humidity": (30, 70)}
    if not mission["running"] or mission["interval"] != 300:
        raise JourneyFailed(f"zelkor-cli shows no mission of 5 minutes: {mission}")
    if set(series) != set(expected):
        raise JourneyFailed(f"the mission logs {sorted(series)}, not temperature and humidity")
    # Humidity thresholds are the logger's codes nearest inside the band.
    for quantity, (low, high) in expected.items():
        held = series[quantity]
        if not (low <= held["low"] < low + 1 and high - 1 < held["high"] <= high):
            raise JourneyFailed(f"{quantity} thresholds {held} in the logger, {low}…{high} typed")


def tick(box):
    """Ticks a check box with a click, unless it is ticked."""
    if not box.getState().contains(pyatspi.STATE_CHECKED):
        click(box)
    wait_for(f"check box '{box.name}' ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED))


def cells(table):
    """The texts of a table's cells, row by row (its column heads left out)."""
    texts = [cell.name for cell in table if cell is not None and cell.getRoleName() == "table cell"]
    columns = table.queryTable().nColumns
    return [texts[i:i + columns] for i in range(0, len(texts), columns)]


def journey_auto():
    setup_line()
    folder = os.path.join(FILES, "auto")
    os.makedirs(folder, exist_ok=True)
    app = App()
    step("open automatic processing")
    menu(app, "Регистраторы", "Автоматическая обработка")
    step("save LXL and CSV files in a folder of the journey's")
    press_button(app.main, "Параметры сохранения")
    saving = wait_for("the save settings", lambda: app.window(lambda w: w.name == "Параметры сохранения регистраторов"))
    set_text(find(saving, "text", "Путь:"), folder)
    for kind in ("LXL - Сырые данные с регистратора", "CSV - Текстовый файл с табличной разметкой"):
        tick(find(saving, "check box", kind))
    press_button(saving, "Применить")
    find(app.main, "label", "Сохранение в формате: LXL CSV")
    step("start a new mission with the preset's defaults")
    press_button(app.main, "Параметры программирования")
    editor = wait_for("the programming settings",
                      lambda: app.window(lambda w: w.name == "Параметры программирования регистраторов"))
    group = find(editor, "panel", "Режим программирования")
    choose(find(group, "combo box"), "Запуск новой миссии")
    press_button(editor, "Применить")
    find(app.main, "label", contains="Режим программирования: Запуск новой миссии")
    step("a DS1922L attached by editing the line file")
    write_line(read_line() + [{"type": "DS1922L"}])
    step("the table of processed loggers shows the mission started")
    table = find(app.main, "table", "Обработанные регистраторы")
    rows = wait_for("a row 'Миссия запущена'", lambda: (lambda rows: rows if any(
        row[-1].startswith("Миссия запущена") for row in rows) else None)(cells(table)), 60)
    app.close()
    for row in rows:
        print("    " + " | ".join(row), flush=True)
    if any("DS1922L" not in row[1] for row in rows):
        raise JourneyFailed("loggers already on the line were processed too")
    rom = rows[0][2]
    step(f"the folder holds the DS1922L {rom} as LXL and CSV")
    names = sorted(os.listdir(folder))
    lxl = [os.path.join(folder, name) for name in names if name.endswith(".lxl")]
    if len(lxl) != 1 or not any(name.endswith(".csv") for name in names):
        raise JourneyFailed(f"the folder holds {names}, not one LXL and a CSV file")
    verified = cli("verify", lxl[0]).strip()
    if verified != f"{lxl[0]}: valid":
        raise JourneyFailed(f"zelkor-cli verify said '{verified}'")
    if rom not in cli("info", lxl[0]):
        raise JourneyFailed(f"the LXL file does not hold the DS1922L {rom}")
    step("zelkor-cli reads the DS1922L on its new mission")
    mission = mission_state(rom)
    thresholds = mission["series"][0]["thresholds"]
    if not mission["mission"]["running"] or mission["mission"]["interval"] != 300:
        raise JourneyFailed(f"zelkor-cli shows no mission of 5 minutes: {mission['mission']}")
    if (thresholds["low"], thresholds["high"]) != (8, 15):
        raise JourneyFailed(f"thresholds {thresholds} in the logger, the preset's are 8…15 °C")


def journey_language():
    setup_line()
    app = App()
    step("choose English in the Language menu")
    menu(app, "Language", "English")
    step("the restart notice")
    notice = message_box(app)
    press_button(notice, "OK")
    app.close()
    step("after a restart the menus are in English")
    app = App()
    bar = find(app.main, "menu bar")
    find(bar, "menu item", "Loggers")
    app.close()


JOURNEYS = [
    ("read", journey_read),
    ("save", journey_save),
    ("open-file", journey_open_file),
    ("mission", journey_mission),
    ("auto", journey_auto),
    ("language", journey_language),
]


def picture_windows(prefix):
    app = Journey.app
    if app is None:
        return []
    pictures = []
    for number, window in enumerate(app.x_windows(), 1):
        path = os.path.join(OUT, f"{prefix}-{number}.png")
        subprocess.run(["import", "-window", str(window), path], stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30)
        pictures.append(path)
    return pictures


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(FILES, exist_ok=True)
    wanted = sys.argv[1:]
    failures = 0
    unknown = set(wanted) - {name for name, _ in JOURNEYS}
    if unknown:
        print(f"no such journey: {' '.join(sorted(unknown))}", file=sys.stderr)
        return 2
    for name, journey in JOURNEYS:
        if wanted and name not in wanted:
            continue
        Journey.name, Journey.step = name, "start"
        print(f"journey {name}", flush=True)
        started = Journey.started = time.monotonic()
        try:
            journey()
            print(f"journey {name}: passed in {time.monotonic() - started:.1f} s", flush=True)
        except Exception as error:
            failures += 1
            reason = str(error) if isinstance(error, JourneyFailed) else traceback.format_exc()
            pictures = picture_windows(f"{name}-failed")
            print(f"FAILED journey '{name}', step '{Journey.step}': {reason}", flush=True)
            for picture in pictures:
                print(f"  picture: {picture}", flush=True)
            if Journey.app is not None:
                Journey.app.kill()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
