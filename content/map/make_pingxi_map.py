#!/usr/bin/env python3
"""Writes pingxi.geojson (and the playthrough's walk along the line) from the
few control points below, drawn from memory of the place: approximate, see
README.md. Lines are smoothed through their control points and sampled at
least every 20 m; houses are set along both sides of the old streets.

    content/map/make_pingxi_map.py      rewrites content/map/pingxi.geojson
                                        and docs/playthrough/jingtong-to-pingxi.gpx
"""

import json
import math
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
LAT0 = 25.025
M_PER_LAT = 110850.0
M_PER_LON = 111320.0 * math.cos(math.radians(LAT0))
STEP = 15.0  # metres between samples of a smoothed line (the check asks for 25 m at most)


def to_m(p):
    return ((p[0] - 121.73) * M_PER_LON, (p[1] - LAT0) * M_PER_LAT)


def to_ll(x, y):
    return [round(121.73 + x / M_PER_LON, 7), round(LAT0 + y / M_PER_LAT, 7)]


def smooth(points, step=STEP):
    """A Catmull-Rom curve through the control points, sampled every `step` metres or closer."""
    pts = [to_m(p) for p in points]
    out = []
    for i in range(len(pts) - 1):
        p0 = pts[max(i - 1, 0)]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[min(i + 2, len(pts) - 1)]
        n = max(1, math.ceil(math.dist(p1, p2) / step))
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            x = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    out.append(pts[-1])
    return out


def offset(line_m, side):
    """The line moved `side` metres to its left (negative: right)."""
    out = []
    for i, (x, y) in enumerate(line_m):
        a = line_m[max(i - 1, 0)]
        b = line_m[min(i + 1, len(line_m) - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) or 1.0
        out.append((x - dy / length * side, y + dx / length * side))
    return out


def line(kind, name, points_m, width=None):
    props = {"kind": kind, "name": name}
    if width:
        props["width"] = width
    return {"type": "Feature", "properties": props,
            "geometry": {"type": "LineString", "coordinates": [to_ll(x, y) for x, y in points_m]}}


def polygon(kind, name, corners_m, height):
    ring = [to_ll(x, y) for x, y in corners_m]
    ring.append(ring[0])
    return {"type": "Feature", "properties": {"kind": kind, "name": name, "height": height},
            "geometry": {"type": "Polygon", "coordinates": [ring]}}


def place(name, lon, lat):
    return {"type": "Feature", "properties": {"kind": "place", "name": name},
            "geometry": {"type": "Point", "coordinates": [lon, lat]}}


def box(centre, along, half_length, half_depth):
    (cx, cy), (ux, uy) = centre, along
    vx, vy = -uy, ux
    return [(cx + ux * a + vx * b, cy + uy * a + vy * b)
            for a, b in ((-half_length, -half_depth), (half_length, -half_depth), (half_length, half_depth), (-half_length, half_depth))]


def near(point, others, distance):
    return any(math.dist(point, o) < distance for o in others)


def distance_to_line(p, line_m):
    best = float("inf")
    for a, b in zip(line_m, line_m[1:]):
        ax, ay, bx, by = *a, *b
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / ((dx * dx + dy * dy) or 1.0)))
        best = min(best, math.dist(p, (ax + dx * t, ay + dy * t)))
    return best


def intersection(a, b, c, d):
    """Where segments ab and cd cross, or None."""
    r = (b[0] - a[0], b[1] - a[1])
    q = (d[0] - c[0], d[1] - c[1])
    cross = r[0] * q[1] - r[1] * q[0]
    if abs(cross) < 1e-9:
        return None
    t = ((c[0] - a[0]) * q[1] - (c[1] - a[1]) * q[0]) / cross
    u = ((c[0] - a[0]) * r[1] - (c[1] - a[1]) * r[0]) / cross
    if 0 <= t <= 1 and 0 <= u <= 1:
        return (a[0] + r[0] * t, a[1] + r[1] * t)
    return None


def houses_along(street_m, prefix, keep_clear, named, start=0):
    """Shop houses on both sides of a street, 7 m apart, 5 m back from its middle."""
    features = []
    count = start
    walked = 0.0
    for a, b in zip(street_m, street_m[1:]):
        seg = math.dist(a, b)
        ux, uy = (b[0] - a[0]) / seg, (b[1] - a[1]) / seg
        t = (7.0 - walked % 7.0) % 7.0
        while t < seg:
            mid = (a[0] + ux * t, a[1] + uy * t)
            for side in (1, -1):
                centre = (mid[0] - uy * 9.5 * side, mid[1] + ux * 9.5 * side)
                if any(distance_to_line(centre, clear) < room for clear, room in keep_clear):
                    continue
                count += 1
                name = f"{prefix}{count}"
                for label, at in named.items():
                    if math.dist(centre, at) < 9.0:
                        name = label
                height = (4.0, 6.5, 5.0, 8.0, 4.5, 7.0)[count % 6]
                features.append(polygon("building", name, box(centre, (ux, uy), 3.0, 4.5), height))
            t += 7.0
        walked += seg
    return features


# ---- the control points, [longitude, latitude] ------------------------------

RAIL = [[121.72330, 25.02402], [121.72375, 25.02407], [121.7262, 25.02385], [121.7290, 25.02362], [121.7315, 25.02408],
        [121.7340, 25.02458], [121.7362, 25.02492], [121.7383, 25.02530], [121.7391, 25.02566], [121.7405, 25.02622],
        [121.7420, 25.0270], [121.7450, 25.0288], [121.7483, 25.0306], [121.755, 25.0330], [121.7627, 25.0345],
        [121.770, 25.0380], [121.77553, 25.04108]]
RIVER = [[121.718, 25.0205], [121.7215, 25.0226], [121.7240, 25.02405], [121.7262, 25.02420], [121.7290, 25.02392],
         [121.7315, 25.02440], [121.7340, 25.02492], [121.7360, 25.02545], [121.7372, 25.02610], [121.7381, 25.02662],
         [121.7392, 25.02750], [121.7405, 25.02850], [121.7420, 25.02920], [121.7460, 25.0305], [121.750, 25.0322],
         [121.756, 25.0338], [121.762, 25.0352], [121.768, 25.0382], [121.774, 25.0405], [121.777, 25.0420]]
COUNTY_ROAD = [[121.72, 25.0225], [121.724, 25.0233], [121.727, 25.02315], [121.730, 25.0230], [121.734, 25.0238],
               [121.7368, 25.02425], [121.7385, 25.0246], [121.7402, 25.02535], [121.7418, 25.0262], [121.7465, 25.0292],
               [121.750, 25.0310], [121.760, 25.0338], [121.769, 25.0372], [121.775, 25.0398]]
PINGXI_OLD_STREET = [[121.73862, 25.02508], [121.73895, 25.02545], [121.73925, 25.02575], [121.73958, 25.02605],
                     [121.73990, 25.02640], [121.74008, 25.02675], [121.74015, 25.02712]]
ZHONGHUA_STREET = [[121.73930, 25.02585], [121.73895, 25.02625], [121.73880, 25.02660], [121.73905, 25.02685],
                   [121.73950, 25.02698], [121.74012, 25.02712]]
JINGAN_ROAD = [[121.73925, 25.02578], [121.73870, 25.02670], [121.73835, 25.02760], [121.73800, 25.02850]]
SUSPENSION_BRIDGE = [[121.73795, 25.02628], [121.73825, 25.02695]]
JINGTONG_OLD_STREET = [[121.72385, 25.02395], [121.72415, 25.02425], [121.72445, 25.02442], [121.72475, 25.02455],
                       [121.72520, 25.02462]]

PATHS = [
    ("path", "基隆河畔步道", [[121.7355, 25.02545], [121.7366, 25.02585], [121.7374, 25.02612], [121.73795, 25.02628]], 2.5),
    ("path", "吊橋步道", [[121.73880, 25.02598], [121.73840, 25.02612], [121.73795, 25.02628]], 2.5),
    ("path", "靜安吊橋北岸", [[121.73825, 25.02695], [121.73832, 25.02730], [121.73835, 25.02760]], 2.5),
    ("path", "孝子山步道", [[121.74012, 25.02640], [121.74080, 25.02560], [121.74130, 25.02460], [121.74150, 25.02380]], 2.0),
    ("stairs", "孝子山登山階梯", [[121.74150, 25.02380], [121.74170, 25.02300], [121.74180, 25.02220]], 1.5),
    ("stairs", "平溪車站階梯", [[121.73838, 25.02520], [121.73850, 25.02512], [121.73862, 25.02508]], 3.0),
    ("path", "菁桐車站前廣場", [[121.72360, 25.02398], [121.72385, 25.02395]], 6.0),
    ("path", "菁桐礦業生活館步道", [[121.72445, 25.02442], [121.72470, 25.02400], [121.72480, 25.02370]], 2.0),
    ("stairs", "菁桐老街階梯", [[121.72475, 25.02455], [121.72490, 25.02480], [121.72500, 25.02500]], 2.0),
]

PLACES = [
    ("平溪車站", 121.7381, 25.02520), ("平溪老街", 121.73985, 25.02618), ("中華街", 121.73888, 25.02640),
    ("平溪鐵道橋", 121.73935, 25.02582), ("靜安吊橋", 121.73812, 25.02662), ("靜安路", 121.73830, 25.02790),
    ("基隆河", 121.7366, 25.02610), ("孝子山", 121.7418, 25.0218), ("孝子山步道", 121.74110, 25.02500),
    ("慈母峰", 121.7352, 25.0296), ("明通雅舍", 121.73868, 25.02672), ("平溪線", 121.7315, 25.02420),
    ("菁桐車站", 121.7237, 25.02375), ("菁桐老街", 121.7250, 25.02450), ("106縣道", 121.7300, 25.02288),
]

# Where the game stands its landmarks (src/app/scenes/pingxi_area.cpp, map_view.cpp) and the Pingxi check point.
LANDMARKS = [[121.73830, 25.02545], [121.73902, 25.02572], [121.73955, 25.02600], [121.73995, 25.02640], [121.73872, 25.02522],
             [121.73890, 25.02655], [121.73940, 25.02688], [121.74012, 25.02712], [121.73930, 25.02600],
             [121.72360, 25.02400], [121.72415, 25.02425], [121.72475, 25.02455]]

KEEP_HILLS = ("孝子山", "慈母峰", "普陀山", "平溪南側山丘", "菁桐北側山丘", "菁桐南側山丘")


def main():
    old = json.loads((HERE / "pingxi.geojson").read_text(encoding="utf-8"))
    hills = [f for f in old["features"] if f["properties"].get("kind") == "hill" and f["properties"]["name"] in KEEP_HILLS]

    rail = smooth(RAIL)
    river = smooth(RIVER)
    old_street = smooth(PINGXI_OLD_STREET, 6.0)
    zhonghua = smooth(ZHONGHUA_STREET, 6.0)
    jingtong = smooth(JINGTONG_OLD_STREET, 6.0)
    features = [line("river", "基隆河", river), line("rail", "平溪線", rail)]
    features.append(line("road", "106縣道", smooth(COUNTY_ROAD, 25.0)))
    features.append(line("road", "平溪老街", old_street, 6))
    features.append(line("road", "中華街", zhonghua, 4))
    features.append(line("road", "靜安路", smooth(JINGAN_ROAD, 10.0), 6))
    features.append(line("road", "菁桐老街", jingtong, 6))
    features.append(line("bridge", "靜安吊橋", smooth(SUSPENSION_BRIDGE, 5.0), 2.5))
    for kind, name, points, width in PATHS:
        features.append(line(kind, name, smooth(points, 5.0), width))
    # The footpath beside the line from Jingtong to Pingxi, the walk's way.
    jingtong_end = min(range(len(rail)), key=lambda i: math.dist(rail[i], to_m([121.72400, 25.02405])))
    pingxi_end = min(range(len(rail)), key=lambda i: math.dist(rail[i], to_m([121.73760, 25.02515])))
    features.append(line("path", "菁桐平溪鐵道步道", offset(rail[jingtong_end:pingxi_end + 1], -8.0), 2.5))

    # Where the line crosses the old street, just past the station: the street's
    # stretch under the rail, along the street.
    crossing = None
    for a, b in zip(old_street, old_street[1:]):
        for c, d in zip(rail, rail[1:]):
            hit = intersection(a, b, c, d)
            if hit and not crossing:
                length = math.dist(a, b)
                crossing = [(hit[0] - (b[0] - a[0]) / length * 6, hit[1] - (b[1] - a[1]) / length * 6),
                            (hit[0] + (b[0] - a[0]) / length * 6, hit[1] + (b[1] - a[1]) / length * 6)]
    features.append(line("crossing", "老街鐵道橋下", crossing, 6.5))

    # The platforms beside the track at both stations, 3.5 m from its middle.
    def platform(name, from_ll, to_ll_, side):
        a, b = to_m(from_ll), to_m(to_ll_)
        piece = [p for p in rail if distance_to_line(p, [a, b]) < 12.0]
        return line("platform", name, offset(piece, side), 3.5)
    features.append(platform("平溪車站月台", [121.7376, 25.02518], [121.7386, 25.02542], -4.5))
    features.append(platform("菁桐車站月台", [121.72330, 25.02402], [121.7243, 25.02402], 4.5))

    # Station houses.
    features.append(polygon("building", "平溪車站站房", box(to_m([121.73812, 25.02510]), (0.96, 0.27), 11.0, 4.0), 5.0))
    features.append(polygon("building", "菁桐車站站房", box(to_m([121.72372, 25.02388]), (1.0, 0.0), 9.0, 3.5), 5.0))

    named = {"明通雅舍": to_m([121.73868, 25.02665]), "碳場咖啡": to_m([121.74005, 25.02640]),
             "天燈店": to_m([121.73968, 25.02598]), "美雲布藝工作室": to_m([121.73942, 25.02707])}
    # Houses keep off the track, the river, the other streets, the station and
    # the spots where the landmarks stand.
    spots = [[to_m(p)] * 2 for p in LANDMARKS]
    station = [[to_m([121.7376, 25.02505]), to_m([121.7388, 25.02535])]]
    keep_clear = ([(rail, 9.0), (river, 14.0), (smooth(JINGAN_ROAD, 10.0), 8.0)] + [(spot, 7.0) for spot in spots]
                  + [(box_line, 10.0) for box_line in station])
    features += houses_along(old_street, "平溪老街店屋", keep_clear + [(zhonghua, 8.0)], named)
    features += houses_along(zhonghua, "中華街店屋", keep_clear + [(old_street, 8.0)], named)
    features += houses_along(jingtong, "菁桐老街店屋", [(rail, 9.0), (river, 14.0)] + [(spot, 7.0) for spot in spots], {})
    features += hills
    features += [place(name, lon, lat) for name, lon, lat in PLACES]

    text = json.dumps({"type": "FeatureCollection", "features": features}, ensure_ascii=False, separators=(",", ":"))
    (HERE / "pingxi.geojson").write_text(text.replace("},{", "},\n{") + "\n", encoding="utf-8")

    # The playthrough's walk: along the path beside the line, Jingtong to Pingxi's old street.
    start, stop = to_m([121.72360, 25.02400]), to_m([121.7383, 25.02530])
    first = min(range(len(rail)), key=lambda i: math.dist(rail[i], start))
    last = min(range(len(rail)), key=lambda i: math.dist(rail[i], stop))
    walk = [start] + offset(rail[first:last + 1], -8.0)[1:] + [to_m([121.73862, 25.02508]), to_m([121.73930, 25.02600])]
    points = "\n".join(f'      <trkpt lat="{lat:.6f}" lon="{lon:.6f}"/>' for lon, lat in (to_ll(x, y) for x, y in walk))
    gpx = f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The playthrough's walk: from Jingtong station, where the main area is
     played, along the path beside the Pingxi line, down the station's stairs
     and into the middle of Pingxi's old street. Without times, so that it is
     walked at the script's pace. Made by content/map/make_pingxi_map.py. -->
<gpx version="1.1" creator="pingxi playthrough" xmlns="http://www.topografix.com/GPX/1/1">
  <trk>
    <name>菁桐到平溪</name>
    <trkseg>
{points}
    </trkseg>
  </trk>
</gpx>
"""
    (ROOT / "docs" / "playthrough" / "jingtong-to-pingxi.gpx").write_text(gpx, encoding="utf-8")


if __name__ == "__main__":
    main()
