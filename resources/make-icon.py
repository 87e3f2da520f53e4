#!/usr/bin/env python3
"""Draws the application icon, a vault door, as 16-colour XPM pictures of 32 x 32 and 16 x 16 and an SVG.

Run from this folder; make-icon.sh turns the XPMs into the PNGs and the Windows .ico."""
import math

# The classic 16-colour palette; the drawing uses a few of its entries.
PALETTE = {
    "k": "#000000", "r": "#800000", "g": "#008000", "o": "#808000", "b": "#000080", "m": "#800080",
    "c": "#008080", "s": "#C0C0C0", "d": "#808080", "R": "#FF0000", "G": "#00FF00", "y": "#FFFF00",
    "B": "#0000FF", "M": "#FF00FF", "C": "#00FFFF", "w": "#FFFFFF",
}
TEETH = 9


def shade(x, y):
    """The colour key at a point of the unit square, or None outside the door."""
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx)
    tooth = math.cos(a * TEETH) > 0.0
    if r > (0.485 if tooth else 0.41):
        return None
    if r > (0.445 if tooth else 0.38):
        return "k"
    if r > 0.36:
        return "d"
    if r > 0.33:
        return "k"
    if r > 0.22:
        # The door's face, lit from the top left.
        return "w" if dx + dy < -0.25 else "s"
    if r > 0.19:
        return "o"
    # The hub: a yellow wheel with three dark spokes.
    spoke = min(abs(math.sin(a * 1.5 - k * math.pi)) for k in range(2)) * r
    return "k" if spoke < 0.025 else "y"


def picture(size):
    samples = 4
    rows = []
    for py in range(size):
        row = ""
        for px in range(size):
            votes = {}
            for sy in range(samples):
                for sx in range(samples):
                    key = shade((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    votes[key] = votes.get(key, 0) + 1
            best = max(votes, key=votes.get)
            row += " " if best is None else best
        rows.append(row)
    return rows


def write_xpm(name, rows):
    size = len(rows)
    used = sorted({ch for row in rows for ch in row if ch != " "})
    lines = [f'"{size} {size} {len(used) + 1} 1",', '"  c None",']
    lines += [f'"{ch} c {PALETTE[ch]}",' for ch in used]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    with open(name, "w") as out:
        # Valid C++ as it stands, so the window can build its icon from the arrays without an image plugin.
        array = name.replace("-", "_").replace(".", "_")
        out.write(f"/* XPM */\nstatic const char* const {array}[] = {{\n" + "\n".join(lines) + "\n};\n")


def write_svg(name):
    teeth = []
    for k in range(TEETH):
        angle = 360.0 * k / TEETH
        teeth.append(f'<rect x="44" y="1.5" width="12" height="10" rx="1.5" transform="rotate({angle:.1f} 50 50)"/>')
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<g fill="#808080" stroke="#000000" stroke-width="3">{''.join(teeth)}
<circle cx="50" cy="50" r="40.5"/></g>
<circle cx="50" cy="50" r="34.5" fill="#C0C0C0" stroke="#000000" stroke-width="3"/>
<path d="M 27 40 A 24 24 0 0 1 40 27" fill="none" stroke="#FFFFFF" stroke-width="4"/>
<circle cx="50" cy="50" r="20.5" fill="#FFFF00" stroke="#808000" stroke-width="3"/>
<g stroke="#000000" stroke-width="5">
<line x1="50" y1="31" x2="50" y2="69"/>
<line x1="33.5" y1="40.5" x2="66.5" y2="59.5"/>
<line x1="33.5" y1="59.5" x2="66.5" y2="40.5"/></g>
</svg>
"""
    with open(name, "w") as out:
        out.write(svg)


if __name__ == "__main__":
    write_xpm("vrok-32.xpm", picture(32))
    write_xpm("vrok-16.xpm", picture(16))
    write_svg("vrok.svg")
