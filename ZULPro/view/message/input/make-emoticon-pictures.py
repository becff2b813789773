#!/usr/bin/env python3
"""Draws the chat input's pictures and writes the emoticon image map.

Each emoticon is a small face (44 x 44 pixels, drawn at twice the 22-point size) whose colour
and mouth follow its place in the table, and faceMapImage.plist maps every bracketed name to
its picture. The bar, its buttons, the attachment grid's items and the recording display get
plain shapes. Run it again after changing them; it writes into Bundle/ beside it.
"""
import colorsys
import math
import os
import struct
import zlib
from xml.sax.saxutils import escape

# The codes of NSStringEmojiReplace.cpp, in the same order, with their display names.
EMOTICONS = [
    ("wx", "微笑"), ("dx", "大笑"), ("ka", "可爱"), ("tp", "调皮"), ("cy", "呲牙"), ("hx", "坏笑"),
    ("pz", "撇嘴"), ("bx", "不屑"), ("sq", "生气"), ("fn", "愤怒"), ("wq", "委屈"), ("ng", "难过"),
    ("lb", "泪飚"), ("tk", "痛哭"), ("jiong", "囧"), ("sm", "神马"), ("tu", "吐"), ("heix", "黑线"),
    ("han", "汗"), ("kh", "狂汗"), ("hj", "滑稽"), ("yx", "晕眩"), ("kb", "抠鼻"), ("ot", "呕吐"),
    ("bk", "扮酷"), ("zj", "再见"), ("xu", "嘘"), ("kl", "可怜"), ("yw", "疑问"), ("sj", "睡觉"),
    ("se", "色"), ("tq", "叹气"), ("aw", "安慰"), ("sb", "生病"), ("bz", "闭嘴"), ("tx", "偷笑"),
    ("fh", "发火"), ("dm", "大骂"), ("kx", "苦笑"), ("lt", "脸疼"), ("kun", "困"), ("shuai", "衰"),
    ("ax", "爱心"), ("xs", "心碎"), ("hua", "花"), ("dg", "蛋糕"), ("lw", "礼物"), ("ch", "彩虹"),
    ("yew", "夜晚"), ("ty", "太阳"), ("kf", "咖啡"), ("ws", "握手"), ("qiang", "强"), ("ruo", "弱"),
    ("sl", "胜利"), ("ok", "OK"), ("rmb", "人民币"), ("yy", "音乐"),
]
SIZE = 44


def canvas(width, height, paint):
    """Pixels of a width x height picture; paint(x, y) gives (r, g, b, a)."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(paint(x, y))
        rows.append(bytes(row))
    return b"".join(rows)


def disc(side, colour, mark=None):
    def paint(x, y):
        dx, dy = x - side / 2 + 0.5, y - side / 2 + 0.5
        if dx * dx + dy * dy > (side / 2 - 1) ** 2:
            return (0, 0, 0, 0)
        if mark and mark(dx / side, dy / side):
            return (255, 255, 255, 255)
        return colour
    return canvas(side, side, paint)


def rounded(width, height, colour, border, radius=5):
    def paint(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        distance = math.hypot(x - cx, y - cy)
        if distance > radius:
            return (0, 0, 0, 0)
        return border if distance > radius - 1 or x in (0, width - 1) or y in (0, height - 1) else colour
    return canvas(width, height, paint)


def level(steps):
    # A column of bars lit from the bottom up to the given step (of 8).
    def paint(x, y):
        bar = (79 - y) // 10
        if y % 10 >= 7 or x < 4 or x > 21:
            return (0, 0, 0, 0)
        return (255, 255, 255, 230) if bar < steps else (255, 255, 255, 40)
    return canvas(26, 80, paint)


ACCENT = (27, 106, 205, 255)
PICTURES = {
    # The bar: a light background with a rule on top, its buttons and the hold-to-talk button.
    "bg_chat_bar.png": (4, 98, lambda: canvas(4, 98, lambda x, y: (200, 200, 205, 255) if y < 2 else (244, 245, 248, 255))),
    "chatBox_speech.png": (30, 30, lambda: disc(30, ACCENT, lambda u, v: abs(u) < 0.08 and abs(v) < 0.25)),
    "chatBox_text.png": (30, 30, lambda: disc(30, ACCENT, lambda u, v: abs(v) < 0.05 and abs(u) < 0.25)),
    "chatBox_accessory.png": (30, 30, lambda: disc(30, (120, 128, 140, 255), lambda u, v: (abs(u) < 0.05 or abs(v) < 0.05) and max(abs(u), abs(v)) < 0.28)),
    "chatBox_accessory_pressed.png": (30, 30, lambda: disc(30, ACCENT, lambda u, v: (abs(u) < 0.05 or abs(v) < 0.05) and max(abs(u), abs(v)) < 0.28)),
    "chatBox_emotion.png": (30, 30, lambda: disc(30, (240, 180, 40, 255), lambda u, v: (abs(abs(u) - 0.15) < 0.05 and abs(v + 0.1) < 0.05) or (abs(u) < 0.2 and abs(v - 0.15) < 0.04))),
    "jttoolbar_speech.png": (13, 36, lambda: rounded(13, 36, (250, 250, 250, 255), (190, 190, 195, 255))),
    "jttoolbar_speech_active.png": (13, 36, lambda: rounded(13, 36, (210, 212, 218, 255), (160, 160, 165, 255))),
    # The recording display: a microphone and eight loudness levels.
    "icon_speechBox.png": (108, 108, lambda: canvas(108, 108, lambda x, y: (255, 255, 255, 220) if (abs(x - 24) < 12 and 14 < y < 70) or (abs(x - 24) < 2 and 70 <= y < 90) or (8 < x < 40 and 88 <= y < 92) else (0, 0, 0, 0))),
}
for step in range(8):
    PICTURES["recoder%s.png" % (step or "")] = (26, 80, lambda step=step: level(step + 1))
# The attachment grid's items, one colour each.
for index, name in enumerate(["sign_msg", "sign_exit", "jttoobar_camera.png", "pic.png", "jttoolbar_Blessing_Press.png",
                              "jttoolbar_smallvideo.png", "jttoolbar_audio.png", "jttoolbar_video.png", "jttoobar_location.png"]):
    hue = (index * 0.13 + 0.55) % 1.0
    colour = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.55, 0.9)) + (255,)
    file_name = name if name.endswith(".png") else name + ".png"
    PICTURES[file_name] = (48, 48, lambda colour=colour: rounded(48, 48, colour, colour, 10))


def face(index):
    r, g, b = (int(c * 255) for c in colorsys.hsv_to_rgb((index * 0.618) % 1.0, 0.65, 0.95))
    smile = math.cos(index) * 6  # positive: a smile, negative: a frown
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            dx, dy = x - SIZE / 2 + 0.5, y - SIZE / 2 + 0.5
            pixel = (0, 0, 0, 0)
            if dx * dx + dy * dy <= 20 * 20:
                pixel = (r, g, b, 255)
                if (abs(dx) - 7) ** 2 + (dy + 6) ** 2 <= 9:
                    pixel = (40, 40, 40, 255)
                mouth = 7 + smile * (1 - (dx / 10) ** 2)
                if abs(dx) <= 10 and abs(dy - mouth) <= 1.5:
                    pixel = (40, 40, 40, 255)
            row += bytes(pixel)
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels, width=SIZE, height=SIZE):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Bundle")
    os.makedirs(folder, exist_ok=True)
    entries = []
    for index, (code, name) in enumerate(EMOTICONS):
        picture = "emoticon_%s" % code
        with open(os.path.join(folder, picture + "@2x.png"), "wb") as out:
            out.write(png(face(index)))
        entries.append("\t<key>%s</key>\n\t<string>%s</string>\n" % (escape("[%s]" % name), picture))
    for file_name, (width, height, draw) in PICTURES.items():
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(png(draw(), width, height))
    with open(os.path.join(folder, "faceMapImage.plist"), "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n')
        out.write("".join(entries))
        out.write("</dict>\n</plist>\n")


if __name__ == "__main__":
    main()
