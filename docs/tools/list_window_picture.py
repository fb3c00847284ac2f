#!/usr/bin/env python3
"""Makes docs/list-window.png: the list window of `leap src` as a real
terminal shows it. Runs the built program in tmux on a made-up list of
directories, captures the pane with its colours and draws the cells with
ImageMagick.

    docs/tools/list_window_picture.py build/leap docs/list-window.png

Needs tmux, ImageMagick's convert and the DejaVu Sans Mono font (Debian:
tmux imagemagick fonts-dejavu-core).
"""
import os
import re
import subprocess
import sys
import tempfile
import time

COLS, ROWS = 80, 16
CELL_W, CELL_H, FONT_SIZE = 10, 20, 16
DEFAULT_FG, DEFAULT_BG = "#d8d8d8", "#1c1c1c"
PALETTE = ["#1c1c1c", "#cd3131", "#0dbc79", "#e5e510", "#2472c8", "#bc3fbc", "#11a8cd", "#e5e5e5",
           "#666666", "#f14c4c", "#23d18b", "#f5f543", "#3b8eea", "#d670d6", "#29b8db", "#ffffff"]

DIRECTORIES = [
    "/home/ada", "/home/ada/projects", "/home/ada/projects/leap", "/home/ada/projects/leap/src",
    "/home/ada/projects/leap/src/leap", "/home/ada/projects/leap/src/menu",
    "/home/ada/projects/leap/src/platform", "/home/ada/projects/leap/src/window",
    "/home/ada/projects/leap/docs", "/home/ada/projects/website/src",
    "/home/ada/projects/website/static", "/home/ada/Sources",
]


def list_line(path):
    escaped = path.replace("\\", "\\\\").replace('"', '\\"')
    return 'directories("%s")\r\n' % escaped


def tmux(*args):
    return subprocess.run(["tmux", "-L", "leap-picture"] + list(args), check=True,
                          capture_output=True, text=True).stdout


def capture(program):
    with tempfile.TemporaryDirectory() as top:
        lists = os.path.join(top, "cache", "leap")
        os.makedirs(lists)
        # The made-up directories stand in the list of the file system that
        # holds the temporary directory (the root one here).
        with open(os.path.join(lists, "-_drive.dat"), "w", newline="") as f:
            f.write("".join(list_line(d) for d in DIRECTORIES))
        env = "XDG_CACHE_HOME=%s/cache PATH=%s:$PATH PS1='$ '" % (
            top, os.path.dirname(os.path.abspath(program)))
        tmux("new-session", "-d", "-x", str(COLS), "-y", str(ROWS), "-c", top,
             "env %s TERM=xterm-256color bash --norc --noprofile" % env)
        try:
            for keys in ['eval "$(leap --init bash)"', "clear", "leap src"]:
                tmux("send-keys", "-l", keys)
                tmux("send-keys", "Enter")
                time.sleep(0.5)
            tmux("send-keys", "Down")
            time.sleep(0.5)
            shot = tmux("capture-pane", "-p", "-e")
            tmux("send-keys", "Escape")
        finally:
            tmux("kill-server")
    return shot


def cells_of(shot):
    """Each row as a list of (character, foreground, background)."""
    rows = []
    for line in shot.split("\n")[:ROWS]:
        fg, bg, reverse, row = None, None, False, []
        for token in re.split(r"(\x1b\[[0-9;]*m)", line):
            if token.startswith("\x1b["):
                codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
                i = 0
                while i < len(codes):
                    c = codes[i]
                    if c == 0:
                        fg, bg, reverse = None, None, False
                    elif c == 7:
                        reverse = True
                    elif c == 27:
                        reverse = False
                    elif 30 <= c <= 37:
                        fg = PALETTE[c - 30]
                    elif 90 <= c <= 97:
                        fg = PALETTE[c - 90 + 8]
                    elif c == 39:
                        fg = None
                    elif 40 <= c <= 47:
                        bg = PALETTE[c - 40]
                    elif 100 <= c <= 107:
                        bg = PALETTE[c - 100 + 8]
                    elif c == 49:
                        bg = None
                    elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                        colour = PALETTE[codes[i + 2]] if codes[i + 2] < 16 else None
                        if c == 38:
                            fg = colour
                        else:
                            bg = colour
                        i += 2
                    i += 1
                continue
            for ch in token:
                f, b = fg or DEFAULT_FG, bg or DEFAULT_BG
                row.append((ch, b, f) if reverse else (ch, f, b))
        row += [(" ", DEFAULT_FG, DEFAULT_BG)] * (COLS - len(row))
        rows.append(row[:COLS])
    return rows


def draw(rows, out):
    mvg = []
    for r, row in enumerate(rows):
        for c, (ch, fg, bg) in enumerate(row):
            x, y = c * CELL_W, r * CELL_H
            if bg != DEFAULT_BG:
                mvg.append("fill '%s' rectangle %d,%d %d,%d" % (bg, x, y, x + CELL_W - 1,
                                                               y + CELL_H - 1))
            if ch in "─│┌┐└┘":  # box lines drawn as lines, so that they join
                mx, my = x + CELL_W // 2, y + CELL_H // 2
                mvg.append("stroke '%s' stroke-width 1 fill none" % fg)
                if ch in "─┌┐└┘":
                    x0 = mx if ch in "┌└" else x
                    x1 = mx if ch in "┐┘" else x + CELL_W
                    mvg.append("line %d,%d %d,%d" % (x0, my, x1, my))
                if ch in "│┌┐└┘":
                    y0 = my if ch in "┌┐" else y
                    y1 = my if ch in "└┘" else y + CELL_H
                    mvg.append("line %d,%d %d,%d" % (mx, y0, mx, y1))
                mvg.append("stroke none")
            elif ch != " ":
                text = ch.replace("\\", "\\\\").replace("'", "\\'")
                mvg.append("fill '%s' text %d,%d '%s'" % (fg, x, y + CELL_H - 5, text))
    subprocess.run(["convert", "-size", "%dx%d" % (COLS * CELL_W, ROWS * CELL_H),
                    "xc:" + DEFAULT_BG, "-font", "DejaVu-Sans-Mono", "-pointsize",
                    str(FONT_SIZE), "-draw", "\n".join(mvg), out], check=True)

if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    draw(cells_of(capture(sys.argv[1])), sys.argv[2])
