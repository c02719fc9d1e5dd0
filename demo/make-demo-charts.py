#!/usr/bin/env python3
"""Writes the descriptions of the demo's two charts for MakeS57Cell.

    python3 demo/make-demo-charts.py demo

makes demo/demo-approach.txt (cell XX4DEMOA, 1:45,000, approach band) and
demo/demo-harbour.txt (cell XX5DEMOH, 1:12,000, harbour band): the
approach to the harbour of Kovik on the headland of a mainland in the
north-west, with the island Kovholmen off it. The shore and the depth
contours are star-shaped rings round one centre on land, each contour
farther out than the one before, so the depth areas between them nest;
each area is cut to its cell along the rays from the centre, so land,
depth and dredged areas cover the cell without a gap or an overlap. The
demo voyage (PlayDemoVoyage's racetrack) keeps to 10 m and more, inbound
along the buoyed channel. The descriptions are kept in the tree; run
this again after a change here.
"""
import math
import sys

# Local flat coordinates in NM round the origin, x east, y north.
LON0, LAT0 = 10.65, 59.09
COS = math.cos(math.radians(LAT0))


def lonlat(x, y):
    return LON0 + x / (60 * COS), LAT0 + y / 60


def xy(lon, lat):
    return (lon - LON0) * 60 * COS, (lat - LAT0) * 60


CENTRE = (-4.0, 3.5)  # on land, near the approach cell's north-west corner
HEADLAND = -53.0      # the headland with the harbour, degrees (mathematical)
CONTOURS = [2, 5, 10, 20, 30]
# Distance of each contour from the shore, NM, times the shelf factor.
OFFSET = {0: 0.0, 2: 0.12, 5: 0.35, 10: 0.9, 20: 1.8, 30: 2.8}


def bump(theta, at, width):
    d = (theta - at + 180) % 360 - 180
    return math.exp(-(d / width) ** 2)


def shore(theta):
    # The mainland, with the headland reaching out to the south-east.
    return 3.2 + 1.5 * bump(theta, HEADLAND, 12) + 0.15 * math.sin(math.radians(theta * 7))


def land_edge(theta):
    # The land's edge: the shore, with the harbour basin cut into the
    # headland's tip.
    return shore(theta) - 0.32 * max(0.0, 1 - abs((theta - HEADLAND) / 1.6)) ** 0.25


def shelf(theta):
    # The coast is steep-to at the headland (deep water close to the
    # harbour), the shelf wide elsewhere.
    # Kovholmen lies on a bank between the 5 and 10 m contours.
    return (1.6 - 1.0 * bump(theta, HEADLAND, 9) + 0.2 * math.sin(math.radians(theta * 3 + 40))
            + 0.9 * bump(theta, -37, 8))


def radius(theta, depth):
    return shore(theta) + OFFSET[depth] * shelf(theta)


def box_span(box, theta):
    """Where the ray from the centre at `theta` runs inside the box: (enter,
    exit) in NM, or None."""
    x0, y0, x1, y1 = box
    dx, dy = math.cos(math.radians(theta)), math.sin(math.radians(theta))
    lo, hi = 0.0, 1e9
    for c, d, a, b in ((CENTRE[0], dx, x0, x1), (CENTRE[1], dy, y0, y1)):
        if abs(d) < 1e-12:
            if not a <= c <= b:
                return None
            continue
        t0, t1 = (a - c) / d, (b - c) / d
        lo, hi = max(lo, min(t0, t1)), min(hi, max(t0, t1))
    return (lo, hi) if lo < hi else None


def angles(box, step=0.5):
    """The rays a ring is drawn along: every `step` degrees and through the
    box's corners."""
    x0, y0, x1, y1 = box
    out = [-180 + k * step for k in range(int(360 / step))]
    for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1)):
        out.append(math.degrees(math.atan2(y - CENTRE[1], x - CENTRE[0])))
    return sorted(out)


def bands(box, inner, outer):
    """The region between the radii inner(theta) and outer(theta) (None:
    from the centre, or to beyond the box) inside the box, as rings: each
    a run of rays where it is not empty, out along its outer side and back
    along its inner one."""
    def span_at(t):
        span = box_span(box, t)
        if span is None:
            return None
        lo = max(span[0], inner(t) if inner else 0.0)
        hi = min(span[1], outer(t) if outer else 1e9)
        return (lo, hi) if hi - lo > 1e-9 else None

    def edge(t_empty, t_full):
        # Where the band closes between an empty ray and a full one, so
        # that it meets its neighbour there without a gap.
        for _ in range(40):
            mid = (t_empty + t_full) / 2
            if span_at(mid) is None:
                t_empty = mid
            else:
                t_full = mid
        sp = span_at(t_full)
        return (t_full, sp[0], sp[1])

    def point(t, r):
        return (CENTRE[0] + r * math.cos(math.radians(t)), CENTRE[1] + r * math.sin(math.radians(t)))

    ts = angles(box)
    spans = [span_at(t) for t in ts]
    if all(sp is not None for sp in spans):
        # All round the centre: from it (the land round the centre) one
        # ring; a ring round a hole is not made here.
        if any(sp[0] > 0 for sp in spans):
            raise SystemExit("a band goes all round the centre: it needs a hole")
        return [[point(t, sp[1]) for t, sp in zip(ts, spans)]]
    # Start the walk after an empty ray so that runs do not wrap.
    first = next(k for k, sp in enumerate(spans) if sp is None)
    order = list(range(first, len(ts))) + list(range(0, first))
    rings, run = [], []

    def flush():
        if len(run) >= 2:
            rings.append([point(t, hi) for t, lo, hi in run] + [point(t, lo) for t, lo, hi in reversed(run)])
    previous = None
    for k in order:
        t = ts[k] if ts[k] >= ts[first] else ts[k] + 360
        if spans[k] is None:
            if run:
                run.append(edge(t, run[-1][0]))
            flush()
            run = []
        else:
            if not run and previous is not None:
                run.append(edge(previous, t))
            run.append((t, spans[k][0], spans[k][1]))
        previous = t
    if run:
        run.append(edge(ts[first] + 360, run[-1][0]))
    flush()
    # Points repeated where the two sides meet.
    clean = []
    for r in rings:
        c = []
        for p in r:
            if not c or math.hypot(p[0] - c[-1][0], p[1] - c[-1][1]) > 1e-7:
                c.append(p)
        if len(c) >= 3:
            clean.append(c)
    return clean


def contour(depth):
    return lambda t: radius(t, depth)


def fmt(points):
    return " ".join("%.5f,%.5f" % lonlat(*p) for p in points)


def inside(poly, p):
    n, c = len(poly), False
    for k in range(n):
        a, b = poly[k], poly[k - 1]
        if (a[1] > p[1]) != (b[1] > p[1]) and p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]:
            c = not c
    return c


def depth_at(p):
    """The depth the contours give a point: interpolated between the two
    contours it lies between; None on land."""
    dx, dy = p[0] - CENTRE[0], p[1] - CENTRE[1]
    t = math.degrees(math.atan2(dy, dx))
    r = math.hypot(dx, dy)
    prev = 0
    for d in [0] + CONTOURS:
        if r < radius(t, d):
            if d == 0:
                return None
            r0, r1 = radius(t, prev), radius(t, d)
            return prev + (d - prev) * (r - r0) / (r1 - r0)
        prev = d
    return 30 + (r - radius(t, 30)) * 4


# The island Kovholmen and its shoal, as the demo's other data has them.
ISLAND_SHOAL = 0.16  # NM from the island to its 5 m contour
ISLAND = [xy(10.640, 59.095), xy(10.652, 59.093), xy(10.658, 59.100), xy(10.646, 59.104)]


def grown(poly, nm):
    cx = sum(p[0] for p in poly) / len(poly)
    cy = sum(p[1] for p in poly) / len(poly)
    out = []
    for p in poly:
        d = math.hypot(p[0] - cx, p[1] - cy)
        out.append((cx + (p[0] - cx) * (d + nm) / d, cy + (p[1] - cy) * (d + nm) / d))
    return out


# The harbour of Kovik, at the headland's tip: the basin between the land's
# edge and the shore, two piers in it and a breakwater.
def harbour_geometry():
    t = HEADLAND
    r = shore(t)
    tip = (CENTRE[0] + r * math.cos(math.radians(t)), CENTRE[1] + r * math.sin(math.radians(t)))
    # Along the headland's axis (u, outwards) and across it (v).
    u = (math.cos(math.radians(t)), math.sin(math.radians(t)))
    v = (-u[1], u[0])

    def at(a, b):
        return (tip[0] + u[0] * a + v[0] * b, tip[1] + u[1] * a + v[1] * b)

    piers = [[at(-0.26, -0.07), at(-0.26, 0.0)], [at(-0.14, 0.07), at(-0.14, 0.0)]]
    breakwater = [at(0.0, 0.09), at(0.07, 0.03)]
    return tip, u, v, piers, breakwater, at


def contour_lines(box, radius_of, template):
    """A ring r = radius_of(theta) as lines where it runs inside the box."""
    x0, y0, x1, y1 = box
    out, part = [], []
    for t in [k * 0.5 - 180 for k in range(721)]:
        r = radius_of(t)
        p = (CENTRE[0] + r * math.cos(math.radians(t)), CENTRE[1] + r * math.sin(math.radians(t)))
        if x0 < p[0] < x1 and y0 < p[1] < y1:
            part.append(p)
            continue
        if len(part) >= 2:
            out.append(template % fmt(part))
        part = []
    if len(part) >= 2:
        out.append(template % fmt(part))
    return out


def write(path, name, scale, usage, box, extra):
    x0, y0, x1, y1 = box
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    lines = []
    lines.append("# The demo's %s chart, written by demo/make-demo-charts.py:" % ("approach" if usage == 4 else "harbour"))
    lines.append("# MakeS57Cell %s <folder> writes %s.000. Synthetic data, not for navigation." % (path.split('/')[-1], name))
    lines.append('cell %s scale=%d edition=1 issue=20250601 agency=550 usage=%d comment="Synthetic demo chart, NOT FOR NAVIGATION"' % (name, scale, usage))
    lines.append("M_COVR area %s CATCOV=1" % fmt(corners))
    lines.append("M_NSYS area %s MARSYS=1 ORIENT=0" % fmt(corners))
    lines.append('M_QUAL area %s CATZOC=6' % fmt(corners))
    lines.append('CTNARE area %s INFORM="Synthetic demo chart: not for navigation"' % fmt(corners))
    tip, u, v, piers, breakwater, at = harbour_geometry()
    # Land and its coastline.
    for r in bands(box, None, land_edge):
        lines.append('LNDARE area %s OBJNAM="Kovneset"' % fmt(r))
    lines.extend(contour_lines(box, land_edge, "COALNE line %s"))
    lines.append('BUAARE area %s OBJNAM="Kovik"' % fmt([at(-0.45, -0.2), at(-0.45, 0.2), at(-0.8, 0.2), at(-0.8, -0.2)]))
    # Depth areas between the contours, and the contours.
    prev = 0
    for d in CONTOURS + [None]:
        hi = d if d is not None else 50
        for k, r in enumerate(bands(box, contour(prev), contour(d) if d is not None else None)):
            hole = ""
            if prev == 5 and all(inside(r, p) for p in grown(ISLAND, ISLAND_SHOAL)):
                hole = " | " + fmt(grown(ISLAND, ISLAND_SHOAL))
            lines.append("DEPARE area %s%s DRVAL1=%d DRVAL2=%d" % (fmt(r), hole, prev, hi))
        if d is not None:
            lines.extend(contour_lines(box, contour(d), "DEPCNT line %%s VALDCO=%d" % d))
        prev = d
    # The harbour basin, dredged.
    for r in bands(box, land_edge, contour(0)):
        lines.append('DRGARE area %s DRVAL1=6 DRVAL2=8 OBJNAM="Kovik havn"' % fmt(r))
        lines.append('HRBARE area %s OBJNAM="Kovik havn"' % fmt(r))
    for p in piers:
        lines.append('SLCONS line %s CATSLC=4 OBJNAM="Kai"' % fmt(p))
    lines.append('SLCONS line %s CATSLC=1 OBJNAM="Molo"' % fmt(breakwater))
    # Kovholmen: the island and its shoal.
    lines.append('LNDARE area %s OBJNAM="Kovholmen"' % fmt(ISLAND))
    lines.append('COALNE line %s' % fmt(ISLAND + ISLAND[:1]))
    lines.append('DEPARE area %s | %s DRVAL1=0 DRVAL2=2' % (fmt(grown(ISLAND, 0.08)), fmt(ISLAND)))
    lines.append('DEPARE area %s | %s DRVAL1=2 DRVAL2=5' % (fmt(grown(ISLAND, ISLAND_SHOAL)), fmt(grown(ISLAND, 0.08))))
    for depth, nm in ((2, 0.08), (5, ISLAND_SHOAL)):
        g = grown(ISLAND, nm)
        lines.append('DEPCNT line %s VALDCO=%d' % (fmt(g + g[:1]), depth))
    lines.extend(extra(box))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def soundings(box, step):
    x0, y0, x1, y1 = box
    pts = []
    y = y0 + step / 2
    row = 0
    while y < y1:
        x = x0 + step / 2 + (step / 2 if row % 2 else 0)
        while x < x1:
            p = (x, y)
            d = depth_at(p)
            shoal = inside(grown(ISLAND, ISLAND_SHOAL), p)
            if d is not None and d > 0.5 and not shoal:
                # A little roughness of the bottom, the same every run.
                d += 0.6 * math.sin(x * 7.1 + y * 3.3)
                pts.append("%.5f,%.5f,%.1f" % (lonlat(*p) + (max(0.3, d),)))
            x += step
        y += step * 0.87
        row += 1
    return pts


def channel_marks():
    """The buoyed channel into Kovik from the south-east, along 290
    degrees: lateral buoys in pairs (IALA A: red to port, green to
    starboard going in), a south cardinal off the island's shoal, a safe
    water buoy at its outer end, and the leading light with sectors on
    the headland."""
    tip, u, v, piers, breakwater, at = harbour_geometry()
    out = []
    entrance = at(0.2, 0.0)
    heading_out = math.radians(90 - 110)  # the channel's course out, 110 degrees
    d = (math.cos(heading_out), math.sin(heading_out))
    side = (-d[1], d[0])  # to port going out, i.e. starboard coming in
    n = 1
    for k in range(5):
        s = 0.5 + k * 0.8
        c = (entrance[0] + d[0] * s, entrance[1] + d[1] * s)
        green = (c[0] + side[0] * 0.12, c[1] + side[1] * 0.12)
        red = (c[0] - side[0] * 0.12, c[1] - side[1] * 0.12)
        out.append('BOYLAT point %.5f,%.5f CATLAM=2 COLOUR=4 BOYSHP=1 OBJNAM="Kovik %d"' % (lonlat(*green) + (n,)))
        out.append('LIGHTS point %.5f,%.5f COLOUR=4 LITCHR=2 SIGPER=3 VALNMR=3' % lonlat(*green))
        out.append('BOYLAT point %.5f,%.5f CATLAM=1 COLOUR=3 BOYSHP=2 OBJNAM="Kovik %d"' % (lonlat(*red) + (n + 1,)))
        out.append('LIGHTS point %.5f,%.5f COLOUR=3 LITCHR=2 SIGPER=3 VALNMR=3' % lonlat(*red))
        n += 2
    outer = (entrance[0] + d[0] * 4.6, entrance[1] + d[1] * 4.6)
    out.append('BOYSAW point %.5f,%.5f COLOUR=3,1 COLPAT=2 BOYSHP=3 OBJNAM="Kovik ytre"' % lonlat(*outer))
    out.append('LIGHTS point %.5f,%.5f COLOUR=1 LITCHR=12 SIGPER=10 VALNMR=6' % lonlat(*outer))
    south = xy(10.649, 59.0875)
    out.append('BOYCAR point %.5f,%.5f CATCAM=3 COLOUR=6,2 COLPAT=1 BOYSHP=2 OBJNAM="Kovholmen S"' % lonlat(*south))
    out.append('TOPMAR point %.5f,%.5f TOPSHP=14 COLOUR=2' % lonlat(*south))
    out.append('LIGHTS point %.5f,%.5f COLOUR=1 LITCHR=4 SIGPER=15 VALNMR=5' % lonlat(*south))
    east = xy(10.6655, 59.099)
    out.append('BOYCAR point %.5f,%.5f CATCAM=2 COLOUR=2,6,2 COLPAT=1 BOYSHP=2 OBJNAM="Kovholmen E"' % lonlat(*east))
    # The leading light on the headland: white along the channel, red and
    # green to either side (bearings from seaward).
    light = at(-0.4, 0.0)
    lon, lat = lonlat(*light)
    for i, (colour, s1, s2, rng) in enumerate(((3, 270, 287, 8), (1, 287, 293, 10), (4, 293, 310, 8))):
        out.append('LIGHTS point %.5f,%.5f COLOUR=%d SECTR1=%d SECTR2=%d LITCHR=2 SIGPER=6 HEIGHT=18 VALNMR=%d id=%d'
                   % (lon, lat, colour, s1, s2, rng, 900 + i))
    out.append('BCNSPP point %.5f,%.5f BCNSHP=1 COLOUR=1 OBJNAM="Kovneset fyr" slaves=900,901,902 id=903' % (lon, lat))
    # Dangers.
    out.append('WRECKS point %.5f,%.5f CATWRK=2 VALSOU=3.5 WATLEV=3 OBJNAM="Vrak"' % lonlat(*xy(10.662, 59.088)))
    out.append('UWTROC point %.5f,%.5f VALSOU=1.2 WATLEV=3' % lonlat(*xy(10.638, 59.106)))
    return out


def approach_extra(box):
    out = channel_marks()
    out.append("SOUNDG soundings %s" % " ".join(soundings(box, 0.55)))
    # The traffic separation scheme in the outer approach, east-west.
    def rect(ax, ay, bx, by):
        return fmt([(ax, ay), (bx, ay), (bx, by), (ax, by)])
    out.append('TSSLPT area %s ORIENT=90 CATTSS=1' % rect(2.2, -3.4, 6.0, -2.9))
    out.append('TSEZNE area %s' % rect(2.2, -2.9, 6.0, -2.6))
    out.append('TSSLPT area %s ORIENT=270 CATTSS=1' % rect(2.2, -2.6, 6.0, -2.1))
    out.append('TSSBND line %s' % fmt([(2.2, -3.4), (6.0, -3.4)]))
    out.append('TSSBND line %s' % fmt([(2.2, -2.1), (6.0, -2.1)]))
    # An anchorage south of the channel, and restricted areas.
    out.append('ACHARE area %s CATACH=1 OBJNAM="Kovik reid"' % rect(1.6, -1.9, 2.6, -1.2))
    out.append('RESARE area %s CATREA=27 RESTRN=1 OBJNAM="Kabelomrade"' % fmt([xy(10.605, 59.110), xy(10.625, 59.110), xy(10.625, 59.118), xy(10.605, 59.118)]))
    out.append('RESARE area %s CATREA=9 RESTRN=7 OBJNAM="Skytefelt"' % rect(3.6, 1.0, 5.6, 2.6))
    return out


def harbour_extra(box):
    out = channel_marks()
    out.append("SOUNDG soundings %s" % " ".join(soundings(box, 0.22)))
    out.append('RESARE area %s CATREA=27 RESTRN=1 OBJNAM="Kabelomrade"' % fmt([xy(10.605, 59.110), xy(10.625, 59.110), xy(10.625, 59.118), xy(10.605, 59.118)]))
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "demo"
    a = xy(10.50, 59.02) + xy(10.85, 59.16)
    h = xy(10.58, 59.055) + xy(10.70, 59.12)
    write(folder + "/demo-approach.txt", "XX4DEMOA", 45000, 4, (a[0], a[1], a[2], a[3]), approach_extra)
    write(folder + "/demo-harbour.txt", "XX5DEMOH", 12000, 5, (h[0], h[1], h[2], h[3]), harbour_extra)


if __name__ == "__main__":
    main()
