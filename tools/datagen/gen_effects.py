#!/usr/bin/python3
"""Effect files (data/effects/): every effect the board loads by name, the
playing field's win effect, the jigsaw's seven and the screens' ambient
effects. Each image, text and sprite sits inside a finite affine, so every
played copy ends. Samples are named without their folder (data/sfx/).

Run from the repository root: /usr/bin/python3 tools/datagen/gen_effects.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dg  # noqa: E402

OUT = "data/effects/"
FX = "data/gfx/fx/"


def hexc(rgb, a=255):
    return "%02x%02x%02x%02x" % (rgb[0], rgb[1], rgb[2], a)


def indent(lines, n=2):
    return [" " * n + line for line in lines]


def write(name, body, comment):
    text = ['<?xml version="1.0" encoding="windows-1252"?>', "<!-- %s -->" % comment, "<effect>"]
    text += indent(body)
    text.append("</effect>")
    dg.write_text(OUT + name, "\n".join(text) + "\n")


def sound(sample, volume=1.0):
    return ['<sound sample="%s.ogg" volume="%g"/>' % (sample, volume)]


def key(tm, scale=(1, 1), move=(0, 0), colour="ffffffff", angle=None):
    parts = ['<key tm="%d">' % tm, '<scale x="%g" y="%g"/>' % scale]
    if move != (0, 0):
        parts.append('<move x="%g" y="%g"/>' % move)
    if angle is not None:
        parts.append('<angle value="%g"/>' % angle)
    parts.append('<color value="%s"/>' % colour)
    parts.append("</key>")
    return "".join(parts)


def affine(keys, children, delay=0):
    head = "<affine%s>" % (' delay="%d"' % delay if delay else "")
    return [head] + indent(keys + children) + ["</affine>"]


def image(texture, w, h, colour="ffffffff"):
    return ['<image texture="%s" w="%g" h="%g" color="%s"/>' % (texture, w, h, colour)]


def text(message, font="pop", colour="ffffffff", align="center"):
    return ['<text font="%s" color="%s" align="%s">%s</text>' % (font, colour, align, message)]


def particles(texture, size, start, end, start_size, end_size, emitters):
    head = ('<particle_system texture="%s%s.png" w="%g" h="%g" start_color="%s" end_color="%s" '
            'start_size="%g" end_size="%g">' % (FX, texture, size, size, start, end, start_size, end_size))
    return [head] + indent(emitters) + ["</particle_system>"]


def emitter(count, energy, speed, direction=0, spread=360, area=0, accel=(0, 0, 0, 0), spin=(0, 0),
            period=None, delay=0, tag="emitter"):
    attrs = 'count="%d" energy_min="%g" energy_max="%g"' % (count, energy[0], energy[1])
    if period is not None:
        attrs += ' period="%d"' % period
    if delay:
        attrs += ' delay="%d"' % delay
    lines = ["<%s %s>" % (tag, attrs)]
    if area:
        if isinstance(area, tuple):
            lines.append('  <position x="%g" y="%g" w="%g" h="%g"/>' % area)
        else:
            lines.append('  <position x="%g" y="%g" w="%g" h="%g"/>' % (-area, -area, 2 * area, 2 * area))
    lines.append('  <speed direction="%g" spread="%g" min="%g" max="%g"/>' % (direction, spread, speed[0], speed[1]))
    if accel != (0, 0, 0, 0):
        lines.append('  <acceleration x="%g" y="%g" w="%g" h="%g"/>' % accel)
    if spin != (0, 0):
        lines.append('  <spin min="%g" max="%g"/>' % spin)
    lines.append("</%s>" % tag)
    return lines


def burst(texture, colour, count, size=10, speed=(60, 140), energy=(0.5, 0.8), gravity=0, tag="emitter",
          spin=(0, 0), fade_to=None):
    start = hexc(colour, 255)
    end = fade_to or hexc(colour, 0)
    return particles(texture, size, start, end, 1.0, 0.3,
                     emitter(count, energy, speed, accel=(0, gravity, 0, gravity // 3 if gravity else 0), spin=spin,
                             tag=tag))


WHITE = (255, 255, 255)
GLASS = (190, 250, 240)
GOLDEN = (255, 214, 100)


def beam(picture, w, h, colour, angle=None):
    """A beam of light that flares along its line and fades."""
    return affine([key(0, (0.2, 1) if picture == "beam_h" else (1, 0.2), colour=hexc(WHITE, 255), angle=angle),
                   key(120, (1, 1), colour=hexc(WHITE, 255), angle=angle),
                   key(450, (1.1, 0.3) if picture == "beam_h" else (0.3, 1.1), colour=hexc(WHITE, 0), angle=angle)],
                  image(FX + picture + ".png", w, h, hexc(colour)))


def spark_ring():
    return particles("spark", 14, hexc(WHITE), hexc(GLASS, 0), 1.2, 0.2,
                     emitter(10, (0.4, 0.6), (90, 160)))


def ring(scale_to, colour, length=500):
    return affine([key(0, (0.2, 0.2), colour=hexc(WHITE)), key(length, (scale_to, scale_to), colour=hexc(WHITE, 0))],
                  image(FX + "ring.png", 64, 64, hexc(colour)))


# Recolour and reshuffle: sparkles running over the area.
def runner(half, colour, sample, cycles):
    pts = []
    step = 30
    for y in range(-half, half + 1):
        for x in range(-half, half + 1):
            pts.append('<p x="%d" y="%d"/>' % (x * step, y * step))
    order = []
    # A fixed scatter, so the sparkles do not sweep in rows.
    r = dg.rng("runner%d" % half)
    r.shuffle(pts)
    order = pts
    star = affine([key(0, (0.3, 0.3)), key(150, (1, 1)), key(400, (0.2, 0.2), colour=hexc(WHITE, 0))],
                  image(FX + "star.png", 22, 22, hexc(colour)))
    body = ['<random_runner period="40" count="2" cycles_count="%d" loop="false">' % cycles,
            "  <points>"] + indent(order, 4) + ["  </points>", "  <running_effect>"]
    body += indent(star, 4) + ["  </running_effect>", "</random_runner>"]
    return body + sound(sample)


def ball_removals():
    """Each colour's ball breaking and its group's sound."""
    for i, (name, colour, mark) in enumerate(dg.BALLS):
        light = dg.lighten(colour, 0.3)
        body = burst("shard", light, 9, 13, (70, 150), (0.45, 0.7), 220, "particle_emitter", (-6, 6))
        body += particles("bubble", 8, hexc(WHITE, 220), hexc(WHITE, 0), 0.6, 1.2,
                          emitter(3, (0.8, 1.2), (30, 60), -90, 60, 6))
        write("remove_ball%d.xml" % i, body, "a %s ball breaks into glass shards" % name)
        write("all_ball_remove%d.xml" % i, sound("pop%d" % (i % 3 + 1)), "a group of %s balls is removed" % name)


def line_beams():
    """The row, column, cross and diagonal sweeps: beams of light with sparks."""
    width = 22 * 30 * 2
    height = 16 * 30 * 2
    sizes = {"": 1, "2": 3, "3": 5}
    for suffix, cells in sizes.items():
        write("b_remove_row%s.xml" % suffix,
              beam("beam_h", width, 30 * cells, (150, 230, 255)) + spark_ring() + sound("beam"),
              "a row beam, %d cell(s) wide" % cells)
        write("b_remove_col%s.xml" % suffix,
              beam("beam_v", 30 * cells, height, (150, 230, 255)) + spark_ring() + sound("beam"),
              "a column beam, %d cell(s) wide" % cells)
    write("b_remove_cross.xml", beam("beam_h", width, 30, (170, 210, 255)) + beam("beam_v", 30, height, (170, 210, 255))
          + spark_ring() + sound("beam"), "row and column beams")
    diag = 1000
    write("b_remove_diag_left.xml", beam("beam_h", diag, 30, (150, 255, 220), -45) + spark_ring() + sound("beam"),
          "a diagonal beam, top right to bottom left")
    write("b_remove_diag_right.xml", beam("beam_h", diag, 30, (150, 255, 220), 45) + spark_ring() + sound("beam"),
          "a diagonal beam, top left to bottom right")
    write("b_remove_diag_cross.xml", beam("beam_h", diag, 30, (150, 255, 220), 45)
          + beam("beam_h", diag, 30, (150, 255, 220), -45) + spark_ring() + sound("beam"), "both diagonal beams")


def block_blasts():
    """The block balls' blasts, their sounds and their chains."""
    for suffix, size in (("0", 1.5), ("", 2.8), ("2", 4.2)):
        write("b_remove_block%s.xml" % suffix,
              ring(size, (255, 190, 110)) + burst("chip", (255, 200, 130), 14, 8, (80, 200), (0.4, 0.7), 120),
              "a block blast, %g cells across" % size)
        write("b_remove_block%s_snd.xml" % suffix, sound("block"), "the block blast's sound")
    write("b_remove_block_chain_snd.xml", sound("chain1"), "a block blast sets off another")
    write("b_remove_block_chain2_snd.xml", sound("chain2"), "a chain of three blasts or more")


def token_flights():
    """Tokens fly to the counter at the top right of the playing field."""
    for value, name in ((1, "remove_token"), (5, "remove_token5"), (10, "remove_token10")):
        flight = ['<fly to_x="600" to_y="-40" speed="650" disp="0.25" rf="0.1" spoint="0.5">']
        flight += indent(affine([key(0, (1, 1)), key(500, (1.2, 1.2)), key(1000, (0.6, 0.6), colour=hexc(WHITE, 0))],
                                image(FX + "coin.png", 26, 26)))
        flight.append("</fly>")
        body = flight + burst("star", GOLDEN, 6, 10, (40, 90), (0.4, 0.6)) + sound("coin%d" % value)
        write("%s.xml" % name, body, "a token worth %d flies to the counter" % value)


def board_events():
    """Balls landing, a click that does nothing, a lock breaking, added time."""
    write("ball_drop.xml", sound("drop", 0.5), "balls land after a fall")
    write("noresult.xml", sound("noresult", 0.8), "a click that removes nothing")
    write("unlock.xml", affine([key(0, (1, 1)), key(400, (1.6, 1.6), colour=hexc(WHITE, 0))],
                               image("data/gfx/board/lock.png", 30, 30))
          + burst("chip", (230, 180, 90), 8, 6, (50, 110), (0.4, 0.6), 200) + sound("unlock"), "a lock breaks open")
    write("add_time.xml", affine([key(0, (1, 1)), key(900, (1, 1), (0, -20))],
                                 ['<sprite filename="data/sprites/hourglass.xml"/>'])
          + sound("addtime"), "the time bonus: an hourglass turns over")


def plate_effects():
    """Plates crumbling level by level, the last ones going, one growing back."""
    for level, (col, sample) in enumerate((((230, 210, 160), "plate1"), ((190, 160, 110), "plate2"),
                                           ((150, 140, 135), "plate3"))):
        write("remove_plate%d.xml" % level,
              burst("chip", col, 6 + level * 3, 7, (40, 100), (0.4, 0.7), 160) + sound(sample, 0.7),
              "a plate of level %d crumbles" % (level + 1))
    write("remove_plates.xml", sound("plate2"), "the last plates go")
    write("restore_plate.xml", affine([key(0, (2, 2), colour=hexc(WHITE, 0)), key(350, (1, 1))],
                                      image("data/gfx/board/t_01h.png", 30, 30)), "a plate grows back")


def special_balls():
    """The colour remover, the urchin ball and a recoloured ball."""
    write("remove_color.xml", ring(3.5, (255, 255, 255), 600)
          + burst("spark", (255, 255, 255), 16, 12, (90, 200), (0.5, 0.8)) + sound("recolor"),
          "a colour remover goes off")
    write("makebadball.xml", affine([key(0, (0.3, 0.3)), key(300, (1.2, 1.2)), key(500, (1, 1), colour=hexc(WHITE, 0))],
                                    image(FX + "glow.png", 40, 40, hexc((150, 60, 120)))) + sound("noresult", 0.6),
          "an urchin ball spreads")
    write("recolor_cell.xml", affine([key(0, (0.5, 0.5)), key(300, (1.3, 1.3), colour=hexc(WHITE, 0))],
                                     image(FX + "glow.png", 40, 40, hexc((255, 180, 230)))), "one ball changes colour")


def power_up_effects():
    """The area and random power-ups: recolour, reshuffle, random blocks and bombs."""
    for suffix, half in (("", 3), ("2", 4), ("3", 5)):
        write("recolor%s.xml" % suffix, runner(half, (255, 170, 230), "recolor", (2 * half + 1) ** 2 // 2),
              "recolour power-up over %d by %d cells" % (2 * half + 1, 2 * half + 1))
        write("reshuffle%s.xml" % suffix, runner(half, (170, 240, 255), "shuffle", (2 * half + 1) ** 2 // 2),
              "reshuffle power-up over %d by %d cells" % (2 * half + 1, 2 * half + 1))

    write("remove_rbs.xml", sound("pu_ready"), "random blocks power-up fires")
    write("remove_rb.xml", ring(1.8, (255, 200, 120), 350)
          + burst("chip", (255, 210, 140), 6, 6, (60, 120), (0.3, 0.5), 150) + sound("block", 0.6),
          "one random block is removed")
    write("rnd_bombs.xml", sound("pu_ready"), "random bombs power-up fires")
    write("insert_bomb.xml", affine([key(0, (3, 3), colour=hexc(WHITE, 0)), key(250, (1, 1))],
                                    image(FX + "ring.png", 30, 30, hexc((255, 150, 90)))) + sound("drop", 0.6),
          "a bomb drops into the board")


def praise():
    """Praise for big groups: a burst behind a word."""
    for level, (word, colour) in enumerate((("Nice!", (180, 255, 240)), ("Great!", (255, 230, 140)),
                                            ("Amazing!", (255, 170, 220))), start=1):
        keys = [key(0, (0.3, 0.3), colour=hexc(WHITE, 0)), key(200, (1.15, 1.15)), key(350, (1, 1)),
                key(1100, (1, 1), (0, -10)), key(1500, (1.1, 1.1), (0, -20), hexc(WHITE, 0))]
        body = affine(keys, image(FX + "burst.png", 240, 161, hexc(colour, 200)) + text(word, "title", hexc(colour)))
        body += burst("star", colour, 6 + 4 * level, 12, (80, 180), (0.6, 0.9))
        body += sound("wow%d" % level)
        write("wow%d.xml" % level, body, "praise for a big group, step %d" % level)


def score_texts():
    """The points of a removal and the time bonus, rising as text."""
    rise = [key(0, (0.6, 0.6)), key(150, (1.1, 1.1), (0, -8)), key(250, (1, 1), (0, -12)),
            key(900, (1, 1), (0, -40), hexc(WHITE, 0))]
    write("score.xml", affine(rise, text("0", "pop", "ffffffff")), "the points of a removal rise from the group")
    # The time bonus is paid in parts while the time bar drains: each part
    # is gone before the next lands on it, and the last before the screen
    # changes after the win.
    quick = [key(0, (0.6, 0.6)), key(120, (1.1, 1.1), (0, -8)), key(200, (1, 1), (0, -14)),
             key(600, (1, 1), (0, -36), hexc(WHITE, 0))]
    write("bonus_score.xml", affine(quick, text("0", "pop", hexc(GOLDEN))), "bonus points rise in gold")


def board_effects():
    """The effects the board asks for by name."""
    ball_removals()
    line_beams()
    block_blasts()
    token_flights()
    board_events()
    plate_effects()
    special_balls()
    power_up_effects()
    praise()
    score_texts()


def screen_effects():
    # The playing field's win: a glow and a rise of bubbles behind the win
    # panel, whose title is the one banner. The glow's 3.5 s are the panel's
    # time on screen before the jigsaw (the bubbles alone end sooner); the
    # screen plays the win sound.
    keys = [key(0, (1, 1), colour=hexc(WHITE, 0)), key(400, (1, 1)), key(3100, (1, 1)),
            key(3500, (1, 1), colour=hexc(WHITE, 0))]
    bubbles = particles("bubble", 22, hexc(WHITE, 230), hexc(GLASS, 0), 0.6, 1.3,
                        emitter(6, (1.2, 1.8), (60, 140), -90, 50, (-300, 100, 600, 80), period=120))
    write("win.xml", affine(keys, image(FX + "win_glow.png", 640, 480, hexc((200, 255, 240), 110)) + bubbles),
          "the level is won")

    def pop(colour, size=1.4, length=400, picture="ring"):
        return affine([key(0, (0.4, 0.4)), key(length, (size, size), colour=hexc(WHITE, 0))],
                      image(FX + picture + ".png", 90, 90, hexc(colour)))

    os.makedirs(OUT + "jigsaw", exist_ok=True)
    write("jigsaw/place.xml", pop(GLASS) + sound("jig_place", 0.7), "a piece lands away from home")
    write("jigsaw/place_orig.xml", pop((140, 255, 200), 1.8)
          + burst("star", (160, 255, 210), 10, 14, (60, 140), (0.5, 0.8)) + sound("jig_place"),
          "a piece lands at home")
    write("jigsaw/swap.xml", sound("jig_swap"), "two pieces trade places")
    write("jigsaw/swap_result.xml", burst("spark", (200, 255, 230), 8, 14, (40, 120), (0.4, 0.7)),
          "a swap puts one piece home")
    write("jigsaw/swap_result2.xml", burst("spark", (255, 240, 160), 16, 16, (60, 160), (0.5, 0.8)),
          "a swap puts both pieces home")
    write("jigsaw/no_way.xml", pop((255, 120, 110), 1.2, 300, "glow") + sound("jig_no"),
          "a piece that is home cannot be picked")
    keys = [key(0, (0.2, 0.2), colour=hexc(WHITE, 0)), key(300, (1.1, 1.1)), key(450, (1, 1)),
            key(2600, (1, 1)), key(3000, (1, 1), (0, -20), hexc(WHITE, 0))]
    body = affine(keys, image(FX + "banner.png", 480, 170) + text("Picture complete!", "title", "ffffffff"))
    confetti = particles("star", 16, hexc(GOLDEN), hexc((255, 160, 220), 0), 1.0, 0.4,
                         emitter(8, (1.0, 1.6), (120, 220), -90, 120, 20, (0, 160, 0, 60), (-5, 5), period=150))
    body += affine([key(0, (1, 1)), key(2400, (1, 1))], confetti)
    body += sound("jig_win")
    write("jigsaw/win.xml", body, "the jigsaw picture is complete")

    os.makedirs(OUT + "ui", exist_ok=True)
    # Ambient bubbles at the screen's margins: a looping random effect that
    # drops finite bubble columns now and then.
    entries = []
    for x, y in ((-360, 260), (-340, 200), (360, 260), (345, 150), (-300, 280), (320, 290)):
        # Single bubbles let go one after another, each gone before the
        # column's time is up, so none vanishes in mid-rise.
        puffs = []
        for delay in range(0, 1500, 250):
            puffs += emitter(1, (1.8, 2.2), (70, 110), -90, 16, (x - 8, y - 8, 16, 16), (-20, 0, 40, 0),
                             delay=delay + 1)
        column = particles("bubble", 10, hexc(WHITE, 200), hexc(GLASS, 0), 0.5, 1.2, puffs)
        entries += affine([key(0, (1, 1)), key(3400, (1, 1))], column)
    body = ['<random_effect period="1400" count="1" cycles_count="1" loop="true" no_move="false">',
            "  <running_effects>"] + indent(entries, 4) + ["  </running_effects>", "</random_effect>"]
    write("ui/bubbles_ambient.xml", body, "bubbles rising at the screen's edges, for ever (screens only)")
    write("ui/pu_ready.xml", pop((140, 255, 220), 1.6, 500) + sound("pu_ready"), "a power-up is filled")
    write("ui/pu_not_ready.xml", pop((255, 130, 110), 1.1, 250, "glow") + sound("pu_no"),
          "a power-up that is still filling")
    write("ui/pu_mouse.xml", pop((220, 255, 250), 1.2, 300, "glow") + sound("hover", 0.5), "the pointer over a power-up")
    write("ui/bar_glow.xml", affine([key(0, (1, 1), colour=hexc(WHITE, 0)), key(200, (1, 1)),
                                     key(600, (1, 1), colour=hexc(WHITE, 0))],
                                    image(FX + "glow.png", 420, 60, hexc((255, 200, 120), 200))) + sound("tick"),
          "the time bar flashes: time is short")
    write("ui/lose.xml", affine([key(0, (1.4, 1.4), colour=hexc(WHITE, 0)), key(300, (1, 1)), key(2000, (1, 1)),
                                 key(2500, (1, 1), (0, 20), hexc(WHITE, 0))],
                                text("Time is up", "title", hexc((255, 200, 190)))) + sound("lose"),
          "the level is lost")
    write("ui/fish_school.xml",
          ['<boids filename="data/sprites/fish.xml" count="9" min_speed="30" max_speed="90" min_distance="26" '
           'vis_distance="120" cohesion_k="0.01" separation_k="0.05" alignment_k="0.05" from_mouse_k="0.8" '
           'filtering="linear">',
           '  <bound x="20" y="60" w="760" h="420"/>',
           "</boids>"], "a school of fish that shies from the pointer (screens only)")


def main():
    os.makedirs(OUT, exist_ok=True)
    board_effects()
    screen_effects()


if __name__ == "__main__":
    main()
