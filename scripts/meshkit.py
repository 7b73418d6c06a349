"""Mesh building for the content generators (make-cars, make-arena, ...):
boxes, bevelled boxes, wedges, cylinders, lofted outlines, wheel arches, tyres
with treads and free quads, with vertex colours, placed with the engine's
rotation order (Euler x, y, z in degrees, z applied first, then x, then y),
written as content/meshes/NAME.json. Front faces wind clockwise seen from
outside, as the renderer expects. Standard library only.

Every mesh bakes ambient occlusion into its vertex colours when it is written:
each vertex looks out over its half of the sky (a fixed set of directions, so
the result is the same every run) and is darkened by the share of it that
the mesh's own solids (and, when given, the ground under them) hide within
`ao_radius`. Solid shapes (boxes, wedges, cylinders, lofts, arches) occlude;
free quads and triangles only receive.

Shininess: `with mesh.finish(gloss):` sets the gloss (0 matte .. 1 mirror-like)
of what is built inside it; a mesh with any gloss writes it as the colours'
alpha, for materials with "vertexGloss"."""
import contextlib
import json
import math
import os


def rot_matrix(euler):
    """The engine's Euler rotation: R = Ry * Rx * Rz (z first)."""
    ex, ey, ez = (math.radians(a) for a in euler)
    cx, sx = math.cos(ex), math.sin(ex)
    cy, sy = math.cos(ey), math.sin(ey)
    cz, sz = math.cos(ez), math.sin(ez)
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    return mul(ry, mul(rx, rz))


def quat_mul(a, b):
    """Quaternions (x, y, z, w); a * b applies b first."""
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def quat_axis(axis, deg):
    h = math.radians(deg) / 2
    return tuple(a * math.sin(h) for a in axis) + (math.cos(h),)


def quat_matrix(q):
    x, y, z, w = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def apply(m, v):
    return tuple(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] for i in range(3))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def normalize(a):
    n = math.sqrt(dot(a, a))
    return scale(a, 1 / n) if n > 0 else a


def rgb(c):
    """A colour as (r, g, b) floats 0..1, from "#rrggbb" or floats."""
    if isinstance(c, str):
        return tuple(int(c[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return tuple(float(x) for x in c[:3])


def hex_color(c, alpha=None):
    c = rgb(c)
    s = "#%02x%02x%02x" % tuple(max(0, min(255, int(round(x * 255)))) for x in c)
    if alpha is not None:
        s += "%02x" % max(0, min(255, int(round(alpha * 255))))
    return s


def shade(c, f):
    """A colour (hex or 0..1 floats) darkened or lightened by factor f."""
    return tuple(min(1.0, x * f) for x in rgb(c))


def chamfer(outline, size):
    """A closed outline [(x, y), ...] with every corner cut back by `size` along both
    of its edges (at most a third of the shorter edge): bevelled panel edges."""
    out = []
    n = len(outline)
    for i in range(n):
        p, a, b = outline[i], outline[i - 1], outline[(i + 1) % n]
        la, lb = math.dist(p, a), math.dist(p, b)
        ca, cb = min(size, la / 3), min(size, lb / 3)
        if ca <= 1e-6 or cb <= 1e-6:
            out.append(p)
            continue
        out.append((p[0] + (a[0] - p[0]) * ca / la, p[1] + (a[1] - p[1]) * ca / la))
        out.append((p[0] + (b[0] - p[0]) * cb / lb, p[1] + (b[1] - p[1]) * cb / lb))
    return out


def mirrored(half):
    """A closed outline symmetric about x = 0 from its right half [(x, y), ...], listed
    from the bottom middle round to the top middle."""
    left = [(-x, y) for x, y in reversed(half) if x > 1e-9]
    right = [p for p in half]
    if right[0][0] > 1e-9:
        right.insert(0, (0.0, right[0][1]))
    return right + left


# ---------------------------------------------------------------------------
# Solids: what occludes for the baked ambient occlusion.

class _Box:
    def __init__(self, center, half, matrix):
        self.c, self.h, self.mt = center, half, transpose(matrix)
        ext = [sum(abs(matrix[i][j]) * half[j] for j in range(3)) for i in range(3)]
        self.lo, self.hi = sub(center, ext), add(center, ext)

    def contains(self, p):
        q = apply(self.mt, sub(p, self.c))
        return abs(q[0]) <= self.h[0] and abs(q[1]) <= self.h[1] and abs(q[2]) <= self.h[2]


class _Wedge(_Box):
    """A box whose top falls from size.y at +z/2 to 0 at -z/2; `center` is the bottom's middle."""

    def __init__(self, center, size, matrix):
        self.base = center
        half = (size[0] / 2, size[1] / 2, size[2] / 2)
        _Box.__init__(self, add(center, apply(matrix, (0, half[1], 0))), half, matrix)
        self.size = size

    def contains(self, p):
        q = apply(self.mt, sub(p, self.base))
        w, hgt, ln = self.size[0] / 2, self.size[1], self.size[2] / 2
        return abs(q[0]) <= w and abs(q[2]) <= ln and 0 <= q[1] <= hgt * (q[2] + ln) / (2 * ln)


class _Cylinder:
    def __init__(self, center, radius, half_len, axis_matrix, r_in=0.0):
        self.c, self.r, self.hl, self.mt, self.r_in = center, radius, half_len, transpose(axis_matrix), r_in
        ext = [sum(abs(axis_matrix[i][j]) * (radius, half_len, radius)[j] for j in range(3)) for i in range(3)]
        self.lo, self.hi = sub(center, ext), add(center, ext)

    def contains(self, p):
        q = apply(self.mt, sub(p, self.c))
        if abs(q[1]) > self.hl:
            return False
        d2 = q[0] * q[0] + q[2] * q[2]
        return self.r_in * self.r_in <= d2 <= self.r * self.r


class _Ellipsoid:
    def __init__(self, center, radii):
        self.c, self.r = center, radii
        self.lo, self.hi = sub(center, radii), add(center, radii)

    def contains(self, p):
        return sum(((p[i] - self.c[i]) / self.r[i]) ** 2 for i in range(3)) <= 1


class _Loft:
    def __init__(self, sections):
        self.s = sections
        xs = [x for _, o in sections for x, _ in o]
        ys = [y for _, o in sections for _, y in o]
        self.lo = (min(xs), min(ys), sections[0][0])
        self.hi = (max(xs), max(ys), sections[-1][0])

    def contains(self, p):
        z = p[2]
        for (z0, a), (z1, b) in zip(self.s, self.s[1:]):
            if z0 <= z <= z1:
                t = (z - z0) / (z1 - z0) if z1 > z0 else 0.0
                poly = [(pa[0] + (pb[0] - pa[0]) * t, pa[1] + (pb[1] - pa[1]) * t) for pa, pb in zip(a, b)]
                return _inside(poly, p[0], p[1])
        return False


def _inside(poly, x, y):
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _hemisphere(count):
    """Cosine-weighted directions round +z (a Fibonacci spiral): the same every run."""
    golden = math.pi * (3 - math.sqrt(5))
    out = []
    for k in range(count):
        u = (k + 0.5) / count
        r, z = math.sqrt(u), math.sqrt(1 - u)
        a = k * golden
        out.append((r * math.cos(a), r * math.sin(a), z))
    return out


_AO_DIRECTIONS = _hemisphere(16)
_AO_STEPS = ((0.3, 1.0), (0.65, 0.8), (1.0, 0.6))  # (share of the radius, weight)


class Mesh:
    def __init__(self, ao_radius=0.5, ao_ground=None, ao_strength=0.8, ao=True, uv=None):
        """`ao_ground`: the height of a ground that hides what is below it (None: no
        ground); `uv`: None, ("box", metres) for textures projected along each face's
        main axis, or ("xz", metres) for a top-down projection."""
        self.v, self.n, self.c, self.g, self.t = [], [], [], [], []
        self.uvs = []  # explicit texture coordinates (None: from the mesh's uv mode)
        self.solids = []
        self.gloss = 0.0
        self.has_gloss = False
        self.ao, self.ao_radius, self.ao_ground, self.ao_strength = ao, ao_radius, ao_ground, ao_strength
        self.uv = uv

    @contextlib.contextmanager
    def finish(self, gloss):
        """Builds what is inside the `with` block with this gloss."""
        old = self.gloss
        self.gloss = gloss
        self.has_gloss = self.has_gloss or gloss > 0
        try:
            yield self
        finally:
            self.gloss = old

    def vertex(self, p, n, color, uv=None):
        self.v.append(tuple(p))
        self.n.append(tuple(n))
        self.c.append(rgb(color))
        self.g.append(self.gloss)
        self.uvs.append(uv)
        return len(self.v) - 1

    def card(self, corners, uvs, color, normal):
        """A flat quad with its own texture coordinates (corners and uvs in order round it)."""
        i = [self.vertex(p, normal, color, uv) for p, uv in zip(corners, uvs)]
        self.tri(i[0], i[1], i[2])
        self.tri(i[0], i[2], i[3])

    def tri(self, a, b, c):
        """Adds triangle a, b, c (indices), turned to face along its vertex normals."""
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        face = cross(sub(pb, pa), sub(pc, pa))
        normal = add(add(self.n[a], self.n[b]), self.n[c])
        # Clockwise seen from the front: the face normal cross(b-a, c-a) points out.
        if dot(face, normal) < 0:
            b, c = c, b
        self.t.extend((a, b, c))

    def triangle(self, p0, p1, p2, color, outward=None):
        """A flat triangle facing away from `outward` (a point inside), or upwards."""
        n = normalize(cross(sub(p1, p0), sub(p2, p0)))
        if outward is not None:
            if dot(n, sub(p0, outward)) < 0:
                n = scale(n, -1)
        elif n[1] < 0:
            n = scale(n, -1)
        if dot(n, n) == 0:
            return
        self.tri(*[self.vertex(p, n, color) for p in (p0, p1, p2)])

    def quad(self, p0, p1, p2, p3, color, normal=None):
        """A flat four-sided face facing `normal`; without one it faces upwards
        (pass the normal for walls)."""
        if normal is None:
            normal = normalize(cross(sub(p1, p0), sub(p2, p0)))
            if normal[1] < 0:
                normal = scale(normal, -1)
        i = [self.vertex(p, normal, color) for p in (p0, p1, p2, p3)]
        self.tri(i[0], i[1], i[2])
        self.tri(i[0], i[2], i[3])

    def box(self, center, size, color, euler=(0, 0, 0), skip=(), matrix=None, solid=True):
        """A box of `size` at `center`, turned by `euler` (or a rotation `matrix`); `skip`
        names faces to leave out ('+x', '-y' …)."""
        m = matrix or rot_matrix(euler)
        h = scale(size, 0.5)
        faces = {
            "+x": ((1, 0, 0), (0, 0, 1), (0, 1, 0)), "-x": ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
            "+y": ((0, 1, 0), (1, 0, 0), (0, 0, 1)), "-y": ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
            "+z": ((0, 0, 1), (1, 0, 0), (0, 1, 0)), "-z": ((0, 0, -1), (1, 0, 0), (0, 1, 0)),
        }
        for name, (n, u, w) in faces.items():
            if name in skip:
                continue
            corners = []
            for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                local = tuple(h[k] * (n[k] + su * u[k] + sw * w[k]) for k in range(3))
                corners.append(add(center, apply(m, local)))
            self.quad(*corners, color, normal=apply(m, n))
        if solid:
            self.solids.append(_Box(tuple(center), h, m))

    def bevel_box(self, center, size, bevel, color, euler=(0, 0, 0), matrix=None, solid=True, skip=()):
        """A box with every edge chamfered by `bevel` (faces, edge strips and corner
        triangles, 44 triangles): catches the light along its edges."""
        m = matrix or rot_matrix(euler)
        h = scale(size, 0.5)
        b = min(bevel, min(h) * 0.9)
        P = lambda x, y, z: add(center, apply(m, (x, y, z)))
        N = lambda x, y, z: apply(m, normalize((x, y, z)))
        hx, hy, hz = h
        # The six faces, inset by the bevel.
        for axis in range(3):
            for s in (-1, 1):
                name = ("+" if s > 0 else "-") + "xyz"[axis]
                if name in skip:
                    continue
                pts = []
                for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    q = [0, 0, 0]
                    q[axis] = s * h[axis]
                    u, w = (axis + 1) % 3, (axis + 2) % 3
                    q[u] = su * (h[u] - b)
                    q[w] = sw * (h[w] - b)
                    pts.append(P(*q))
                n = [0, 0, 0]
                n[axis] = s
                self.quad(*pts, color, normal=N(*n))
        # The twelve edge strips.
        for axis in range(3):
            u, w = (axis + 1) % 3, (axis + 2) % 3
            for su in (-1, 1):
                for sw in (-1, 1):
                    def pt(t, on_u):
                        q = [0, 0, 0]
                        q[axis] = t * (h[axis] - b)
                        q[u] = su * (h[u] if on_u else h[u] - b)
                        q[w] = sw * (h[w] - b if on_u else h[w])
                        return P(*q)
                    n = [0, 0, 0]
                    n[u], n[w] = su, sw
                    self.quad(pt(-1, True), pt(1, True), pt(1, False), pt(-1, False), color, normal=N(*n))
        # The eight corners.
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    pts = [P(sx * hx, sy * (hy - b), sz * (hz - b)), P(sx * (hx - b), sy * hy, sz * (hz - b)),
                           P(sx * (hx - b), sy * (hy - b), sz * hz)]
                    n = N(sx, sy, sz)
                    self.tri(*[self.vertex(p, n, color) for p in pts])
        if solid:
            self.solids.append(_Box(tuple(center), h, m))

    def wedge(self, center, size, color, euler=(0, 0, 0), solid=True):
        """A wedge: its top rises from 0 at -z/2 to size.y at +z/2 (the shape of the
        physics ramp), bottom on center.y."""
        m = rot_matrix(euler)
        w, hgt, ln = size[0] / 2, size[1], size[2] / 2
        P = lambda x, y, z: add(center, apply(m, (x, y, z)))
        N = lambda x, y, z: apply(m, normalize((x, y, z)))
        a, b = P(-w, 0, -ln), P(w, 0, -ln)
        c, d = P(w, 0, ln), P(-w, 0, ln)
        e, f = P(w, hgt, ln), P(-w, hgt, ln)
        self.quad(a, b, e, f, color, normal=N(0, 2 * ln, -hgt))  # slope
        self.quad(d, c, e, f, shade(color, 0.8), normal=N(0, 0, 1))  # high end
        self.quad(a, b, c, d, shade(color, 0.6), normal=N(0, -1, 0))  # bottom
        for side, n in (((a, d, f), N(-1, 0, 0)), ((b, c, e), N(1, 0, 0))):
            i = [self.vertex(p, n, shade(color, 0.85)) for p in side]
            self.tri(*i)
        if solid:
            self.solids.append(_Wedge(tuple(center), size, m))

    def _axis(self, axis, euler):
        """A rotation taking the local y axis to `axis` ('x', 'y' or 'z'), then `euler`."""
        swap = {"y": [[1, 0, 0], [0, 1, 0], [0, 0, 1]], "x": [[0, 1, 0], [1, 0, 0], [0, 0, 1]],
                "z": [[1, 0, 0], [0, 0, 1], [0, 1, 0]]}[axis]
        return mul(rot_matrix(euler), swap)

    def cylinder(self, center, radius, length, color, axis="y", segments=16, euler=(0, 0, 0),
                 cap_color=None, caps=True, solid=True, smooth=True):
        """A cylinder along `axis` ('x', 'y' or 'z' before `euler`), smooth sides (or flat
        with `smooth` off), flat caps: `caps` True for both, False for none, "+" or "-" for
        the one at that end of the axis."""
        m = self._axis(axis, euler)
        P = lambda x, y, z: add(center, apply(m, (x, y, z)))
        N = lambda x, y, z: normalize(apply(m, (x, y, z)))
        h = length / 2
        ring = []
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            ring.append((math.cos(a), math.sin(a)))
        for s in range(segments):
            (c0, s0), (c1, s1) = ring[s], ring[s + 1]
            if smooth:
                n0, n1 = N(c0, 0, s0), N(c1, 0, s1)
            else:
                n0 = n1 = N((c0 + c1) / 2, 0, (s0 + s1) / 2)
            i0 = self.vertex(P(c0 * radius, -h, s0 * radius), n0, color)
            i1 = self.vertex(P(c1 * radius, -h, s1 * radius), n1, color)
            i2 = self.vertex(P(c1 * radius, h, s1 * radius), n1, color)
            i3 = self.vertex(P(c0 * radius, h, s0 * radius), n0, color)
            self.tri(i0, i1, i2)
            self.tri(i0, i2, i3)
        if caps:
            cc = cap_color or color
            ends = {True: ((h, 1), (-h, -1)), "+": ((h, 1),), "-": ((-h, -1),)}[caps]
            for y, ny in ends:
                centre = self.vertex(P(0, y, 0), N(0, ny, 0), cc)
                for s in range(segments):
                    (c0, s0), (c1, s1) = ring[s], ring[s + 1]
                    a = self.vertex(P(c0 * radius, y, s0 * radius), N(0, ny, 0), cc)
                    b = self.vertex(P(c1 * radius, y, s1 * radius), N(0, ny, 0), cc)
                    self.tri(centre, a, b)
        if solid:
            self.solids.append(_Cylinder(tuple(center), radius, h, m))

    def revolve(self, center, profile, color, axis="x", segments=24, colors=None, smooth=True, solid=False):
        """A surface of revolution round `axis` through `center`: `profile` is
        [(along, radius), ...]; each step between two profile points is a ring of quads,
        coloured colors[k] when given."""
        m = self._axis(axis, (0, 0, 0))
        P = lambda a, r, ang: add(center, apply(m, (r * math.cos(ang), a, r * math.sin(ang))))
        for k, ((a0, r0), (a1, r1)) in enumerate(zip(profile, profile[1:])):
            col = colors[k] if colors else color
            # The profile step's normal in the (along, radius) plane.
            da, dr = a1 - a0, r1 - r0
            ln = math.hypot(da, dr) or 1.0
            na, nr = -dr / ln, da / ln
            for s in range(segments):
                t0, t1 = 2 * math.pi * s / segments, 2 * math.pi * (s + 1) / segments
                if smooth:
                    n0 = normalize(apply(m, (nr * math.cos(t0), na, nr * math.sin(t0))))
                    n1 = normalize(apply(m, (nr * math.cos(t1), na, nr * math.sin(t1))))
                else:
                    tm = (t0 + t1) / 2
                    n0 = n1 = normalize(apply(m, (nr * math.cos(tm), na, nr * math.sin(tm))))
                # Facing the way the profile turns: outwards for a profile run along +axis.
                i = [self.vertex(P(a0, r0, t0), n0, col), self.vertex(P(a0, r0, t1), n1, col),
                     self.vertex(P(a1, r1, t1), n1, col), self.vertex(P(a1, r1, t0), n0, col)]
                if r0 > 1e-9 or r1 > 1e-9:
                    self.tri(i[0], i[1], i[2])
                    self.tri(i[0], i[2], i[3])
        if solid:
            rmax = max(r for _, r in profile)
            lo, hi = min(a for a, _ in profile), max(a for a, _ in profile)
            self.solids.append(_Cylinder(add(center, apply(m, (0, (lo + hi) / 2, 0))), rmax, (hi - lo) / 2, m))

    def loft(self, sections, color, colors=None, caps=True, solid=True):
        """A body through cross-sections: `sections` is [(z, outline), ...] with z rising,
        each outline a closed loop [(x, y), ...] with the same number of points (see
        `mirrored` and `chamfer`). Faces between two sections are flat; `colors(i, j)`
        (section step i, outline edge j) may give a face its own colour (windows,
        stripes), None keeping `color`. Steps of no area are left out."""
        count = len(sections[0][1])
        for (z0, a), (z1, b) in zip(sections, sections[1:]):
            if len(a) != count or len(b) != count:
                raise ValueError("loft outlines differ in length")
        cent = [(sum(x for x, _ in o) / count, sum(y for _, y in o) / count) for _, o in sections]
        for i, ((z0, a), (z1, b)) in enumerate(zip(sections, sections[1:])):
            mid = ((cent[i][0] + cent[i + 1][0]) / 2, (cent[i][1] + cent[i + 1][1]) / 2, (z0 + z1) / 2)
            for j in range(count):
                k = (j + 1) % count
                p = [(a[j][0], a[j][1], z0), (a[k][0], a[k][1], z0), (b[k][0], b[k][1], z1), (b[j][0], b[j][1], z1)]
                fm = tuple(sum(q[c] for q in p) / 4 for c in range(3))
                col = (colors(i, j, fm) if colors else None) or color
                inner = (mid[0], mid[1], (p[0][2] + p[2][2]) / 2)
                for tri in ((p[0], p[1], p[2]), (p[0], p[2], p[3])):
                    area = cross(sub(tri[1], tri[0]), sub(tri[2], tri[0]))
                    if dot(area, area) < 1e-12:
                        continue
                    self.triangle(*tri, col, outward=inner)
        if caps:
            for (z, o), (cx, cy), facing in ((sections[0], cent[0], -1.0), (sections[-1], cent[-1], 1.0)):
                n = (0.0, 0.0, facing)
                c = self.vertex((cx, cy, z), n, color)
                for j in range(count):
                    k = (j + 1) % count
                    if math.dist(o[j], o[k]) < 1e-9:
                        continue
                    self.tri(c, self.vertex((o[j][0], o[j][1], z), n, color), self.vertex((o[k][0], o[k][1], z), n, color))
        if solid:
            self.solids.append(_Loft(sections))

    def arch(self, center, radius, width, thickness, color, start=20.0, end=160.0, segments=10, inner_color=None):
        """A wheel arch round the x axis at `center`: a curved flare of `thickness` over
        the angles start..end (degrees from the front, 0 = +z, 90 = up), `width` across,
        with its lining (inner_color) towards the wheel."""
        inner_color = inner_color or shade(color, 0.35)
        ro, ri = radius + thickness, radius
        hw = width / 2
        cx, cy, cz = center

        def P(x, r, a):
            return (cx + x, cy + r * math.sin(a), cz + r * math.cos(a))
        angles = [math.radians(start + (end - start) * k / segments) for k in range(segments + 1)]
        for a0, a1 in zip(angles, angles[1:]):
            am = (a0 + a1) / 2
            out = (0.0, math.sin(am), math.cos(am))
            self.quad(P(-hw, ro, a0), P(hw, ro, a0), P(hw, ro, a1), P(-hw, ro, a1), color, normal=out)
            self.quad(P(-hw, ri, a0), P(hw, ri, a0), P(hw, ri, a1), P(-hw, ri, a1), inner_color, normal=scale(out, -1))
            for s in (-1, 1):
                self.quad(P(s * hw, ri, a0), P(s * hw, ro, a0), P(s * hw, ro, a1), P(s * hw, ri, a1), color,
                          normal=(float(s), 0.0, 0.0))
        for a, facing in ((angles[0], -1), (angles[-1], 1)):
            tang = (0.0, math.cos(a) * facing, -math.sin(a) * facing)
            self.quad(P(-hw, ri, a), P(hw, ri, a), P(hw, ro, a), P(-hw, ro, a), color, normal=tang)
        # It occludes as a whole shell round the wheel's axis: the part under the
        # arch's ends lies inside the tyre anyway.
        self.solids.append(_Cylinder(tuple(center), ro, hw, self._axis("x", (0, 0, 0)), r_in=ri))

    def tyre(self, center, radius, width, color, treads=16, depth=0.025, segments=None, sidewall=None):
        """A tyre on the x axis: sidewalls with a rounded shoulder and a tread of `treads`
        blocks round it, staggered between its two halves, `depth` deep. Its inside
        (where the rim sits) is open."""
        segments = segments or treads * 2
        sidewall = sidewall or shade(color, 1.25)
        hw = width / 2
        rim = radius * 0.64
        shoulder = min(width * 0.18, radius * 0.12)
        base = radius - depth
        # One profile from the left rim out over the shoulders to the right rim (run that
        # way, the surface faces outwards): sidewalls, rounded shoulders, the groove floor.
        left = [(-hw * 0.92, rim), (-hw, (rim + base) * 0.5), (-hw, base - shoulder), (-(hw - shoulder), base)]
        right = [(-a, r) for a, r in reversed(left)]
        profile = left + right
        cols = [sidewall] * (len(left) - 1) + [shade(color, 0.8)] + [sidewall] * (len(right) - 1)
        self.revolve(center, profile, color, axis="x", segments=segments, colors=cols)
        # Tread blocks, each half its own row, staggered.
        block = 2 * math.pi / treads
        top = radius
        cx, cy, cz = center

        def P(x, r, a):
            return (cx + x, cy + r * math.sin(a), cz + r * math.cos(a))
        for half, (x0, x1), offset in ((0, (-(hw - shoulder), -0.03 * width), 0.0),
                                       (1, (0.03 * width, hw - shoulder), 0.5)):
            for k in range(treads):
                a0 = (k + offset) * block
                a1 = a0 + block * 0.62
                am = (a0 + a1) / 2
                out = (0.0, math.sin(am), math.cos(am))
                self.quad(P(x0, top, a0), P(x1, top, a0), P(x1, top, a1), P(x0, top, a1), color, normal=out)
                for a, facing in ((a0, -1), (a1, 1)):
                    tang = (0.0, math.cos(a) * facing, -math.sin(a) * facing)
                    self.quad(P(x0, base, a), P(x1, base, a), P(x1, top, a), P(x0, top, a), color, normal=tang)
                # The block's outer end, on the shoulder (its inner end is hardly seen).
                x, facing = (x0, -1.0) if half == 0 else (x1, 1.0)
                self.quad(P(x, base, a0), P(x, top, a0), P(x, top, a1), P(x, base, a1), color,
                          normal=(facing, 0.0, 0.0))
        self.solids.append(_Cylinder(tuple(center), radius, hw, self._axis("x", (0, 0, 0)), r_in=rim))

    def blob(self, center, radii, color, seed=0, roughness=0.18, top_light=1.12, solid=True):
        """A lumpy low-polygon ball (an icosahedron, 20 faces, its corners pushed in and
        out by `roughness`), stretched by `radii`: tree crowns, bushes, rocks. Faces
        looking up are a little lighter."""
        t = (1 + math.sqrt(5)) / 2
        corners = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
                   (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
        faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
                 (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
                 (6, 2, 10), (8, 6, 7), (9, 8, 1)]
        pts = []
        for k, c in enumerate(corners):
            u = normalize(c)
            h = ((k * 2654435761 + seed * 40503) & 0xffff) / 65535.0
            f = 1 + roughness * (2 * h - 1)
            pts.append(add(center, tuple(u[i] * radii[i] * f for i in range(3))))
        for a, b, c in faces:
            p0, p1, p2 = pts[a], pts[b], pts[c]
            n = normalize(cross(sub(p1, p0), sub(p2, p0)))
            if dot(n, sub(p0, center)) < 0:
                n = scale(n, -1)
            col = shade(color, 1 + (top_light - 1) * max(0.0, n[1]) - 0.08 * max(0.0, -n[1]))
            self.tri(*[self.vertex(p, n, col) for p in (p0, p1, p2)])
        if solid:
            self.solids.append(_Ellipsoid(tuple(center), tuple(r * (1 - roughness * 0.5) for r in radii)))

    def spike(self, base, direction, length, radius, color, segments=6):
        """A cone from a round base at `base` to a point `length` along `direction`."""
        d = normalize(direction)
        helper = (1.0, 0.0, 0.0) if abs(d[0]) < 0.8 else (0.0, 1.0, 0.0)
        u = normalize(cross(helper, d))
        w = cross(d, u)
        tip = add(base, scale(d, length))
        slope = radius / length
        for k in range(segments):
            a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
            p0 = add(base, add(scale(u, math.cos(a0) * radius), scale(w, math.sin(a0) * radius)))
            p1 = add(base, add(scale(u, math.cos(a1) * radius), scale(w, math.sin(a1) * radius)))
            am = (a0 + a1) / 2
            n = normalize(add(add(scale(u, math.cos(am)), scale(w, math.sin(am))), scale(d, slope)))
            n0 = normalize(add(add(scale(u, math.cos(a0)), scale(w, math.sin(a0))), scale(d, slope)))
            n1 = normalize(add(add(scale(u, math.cos(a1)), scale(w, math.sin(a1))), scale(d, slope)))
            self.tri(self.vertex(p0, n0, color), self.vertex(p1, n1, color), self.vertex(tip, n, color))

    def extend(self, other):
        base = len(self.v)
        self.v += other.v
        self.n += other.n
        self.c += other.c
        self.g += other.g
        self.uvs += other.uvs
        self.t += [i + base for i in other.t]
        self.solids += other.solids
        self.has_gloss = self.has_gloss or other.has_gloss

    def shifted(self, offset):
        """A copy moved by `offset` with this mesh's occlusion baked into its colours and
        its texture coordinates fixed, so a piece cut out of a bigger mesh keeps the
        shading and texture the whole gave it."""
        occ = self.occlusion()
        out = Mesh(ao=False)
        out.has_gloss = self.has_gloss
        for k, (p, n, c, g, uv) in enumerate(zip(self.v, self.n, self.c, self.g, self.uvs)):
            f = max(0.3, 1.0 - self.ao_strength * occ[k])
            if uv is None and self.uv:
                uv = self._uv(p, normalize(n))
            out.v.append(tuple(round(p[i] + offset[i], 4) for i in range(3)))
            out.n.append(n)
            out.c.append(tuple(x * f for x in c))
            out.g.append(g)
            out.uvs.append(uv)
        out.t = list(self.t)
        return out

    def triangle_count(self):
        return len(self.t) // 3

    # -----------------------------------------------------------------------
    # Baking and writing.

    def _ao_grid(self):
        cell = self.ao_radius
        grid = {}
        for k, s in enumerate(self.solids):
            lo = [int(math.floor(x / cell)) for x in s.lo]
            hi = [int(math.floor(x / cell)) for x in s.hi]
            if (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) > 200000:
                continue  # a solid that large hides nothing nearby that the ground does not
            for i in range(lo[0], hi[0] + 1):
                for j in range(lo[1], hi[1] + 1):
                    for m in range(lo[2], hi[2] + 1):
                        grid.setdefault((i, j, m), []).append(s)
        return grid, cell

    def occlusion(self):
        """Per vertex: the share (0..1) of its half of the sky hidden within ao_radius."""
        if not self.ao or (not self.solids and self.ao_ground is None):
            return [0.0] * len(self.v)
        grid, cell = self._ao_grid()
        cache = {}
        out = []
        total = sum(w for _, w in _AO_STEPS) * len(_AO_DIRECTIONS)
        ground = self.ao_ground
        for p, n in zip(self.v, self.n):
            key = (round(p[0], 3), round(p[1], 3), round(p[2], 3), round(n[0], 2), round(n[1], 2), round(n[2], 2))
            if key in cache:
                out.append(cache[key])
                continue
            nn = normalize(n)
            # A frame round the normal.
            helper = (1.0, 0.0, 0.0) if abs(nn[0]) < 0.8 else (0.0, 1.0, 0.0)
            t = normalize(cross(helper, nn))
            b = cross(nn, t)
            start = add(p, scale(nn, 0.02 * self.ao_radius))
            hidden = 0.0
            for dx, dy, dz in _AO_DIRECTIONS:
                d = (t[0] * dx + b[0] * dy + nn[0] * dz, t[1] * dx + b[1] * dy + nn[1] * dz,
                     t[2] * dx + b[2] * dy + nn[2] * dz)
                for share, weight in _AO_STEPS:
                    q = add(start, scale(d, share * self.ao_radius))
                    if ground is not None and q[1] < ground:
                        hidden += weight
                        break
                    cands = grid.get((int(math.floor(q[0] / cell)), int(math.floor(q[1] / cell)),
                                      int(math.floor(q[2] / cell))))
                    if cands and any(s.contains(q) for s in cands):
                        # What is hidden near is hidden further along the same ray.
                        hidden += sum(w for sh, w in _AO_STEPS if sh >= share)
                        break
            occ = hidden / total
            cache[key] = occ
            out.append(occ)
        return out

    def _uv(self, p, n):
        mode, size = self.uv
        if mode == "xz":
            return (p[0] / size, p[2] / size)
        ax = max(range(3), key=lambda i: abs(n[i]))
        if ax == 1:
            return (p[0] / size, p[2] / size)
        if ax == 0:
            return (p[2] / size, -p[1] / size)
        return (p[0] / size, -p[1] / size)

    def as_json(self):
        """Vertices shared where position, normal and colour agree; explicit normals (flat
        faces keep their faces' own, smooth parts their smooth ones)."""
        occ = self.occlusion()
        r = lambda x: round(x, 3) + 0.0
        rn = lambda x: round(x, 3) + 0.0
        index, verts, norms, cols, uvs = {}, [], [], [], []
        remap = []
        explicit = any(uv is not None for uv in self.uvs)
        for k, (p, n, c, g) in enumerate(zip(self.v, self.n, self.c, self.g)):
            f = max(0.3, 1.0 - self.ao_strength * occ[k])
            col = hex_color(tuple(x * f for x in c), g if self.has_gloss else None)
            nn = normalize(n)
            pos = tuple(r(x) for x in p)
            nor = tuple(rn(x) for x in nn)
            uv = None
            if explicit or self.uv:
                uv = self.uvs[k] if self.uvs[k] is not None else self._uv(p, nn) if self.uv else (0.0, 0.0)
                uv = tuple(round(x, 4) + 0.0 for x in uv)
            key = (pos, nor, col, uv)
            if key not in index:
                index[key] = len(verts)
                verts.append(list(pos))
                norms.append(list(nor))
                cols.append(col)
                if uv is not None:
                    uvs.append(list(uv))
            remap.append(index[key])
        out = {"vertices": verts, "normals": norms, "colors": cols}
        if uvs:
            out["uv"] = uvs
        out["triangles"] = [remap[i] for i in self.t]
        return out


# ---------------------------------------------------------------------------
# Cars.

def car_shell(m, stations, paint, glass="#1c2633", under="#222428", stripe=None, stripe_width=0.16,
              side_stripe=None, chamfer_size=0.06):
    """A car's body as one lofted shell through `stations`, front to back or back to
    front (any z order), each a dict:
      z        where along the car
      bottom   sill height;          sill    half width there
      belt     height of the body's top edge (shoulder); width   half width there
      deck     height of the bonnet/boot's middle (stations without a roof)
      roof     roof height (stations of the cabin; None elsewhere); roof_w  its half width
      pillar   True: the step to the next station is a painted pillar, not a window
    Stations with a roof beside one without make the windscreen and the rear window;
    between two roofed stations the sides are windows. `stripe` paints a band of
    `stripe_width` down the middle of the deck and roof, `side_stripe` =
    (colour, low, high) a band along the sides between two heights."""
    st = sorted(stations, key=lambda s: s["z"])
    c = chamfer_size

    def outline(s):
        yb, wb, ys, ws = s["bottom"], s["sill"], s["belt"], s["width"]
        lo, hi = (side_stripe[1], side_stripe[2]) if side_stripe else (yb + (ys - yb) * 0.4, yb + (ys - yb) * 0.6)
        lo, hi = max(lo, yb + c * 1.5), min(hi, ys - c * 1.5)
        side = [(wb - c, yb), (wb, yb + c)]
        # The side between sill and shoulder, split where a side stripe runs.
        for y in (lo, hi):
            t = (y - (yb + c)) / max(1e-6, (ys - c) - (yb + c))
            side.append((wb + (ws - wb) * t, y))
        side += [(ws, ys - c), (ws - c, ys)]
        if s.get("roof") is not None:
            yr, wr = s["roof"], s["roof_w"]
            top = [(ws - 2.2 * c, ys + 0.01), (wr, yr - c), (wr - c, yr), (stripe_width, yr), (0.0, yr)]
        else:
            yt = s["deck"]
            crown = lambda x: ys + (yt - ys) * (1 - (x / ws) ** 2) ** 0.5 if x < ws else ys
            xs = [ws - 2.2 * c, ws * 0.62, ws * 0.6, stripe_width]
            top = [(x, crown(x)) for x in xs] + [(0.0, yt)]
        return mirrored([(0.0, yb)] + side + top)

    sections = [(s["z"], outline(s)) for s in st]
    roofed = [s.get("roof") is not None for s in st]
    belt_at = [s["belt"] for s in st]

    def colors(i, j, mid):
        x, y, z = mid
        ax = abs(x)
        belt = min(belt_at[i], belt_at[i + 1])
        if y < min(st[i]["bottom"], st[i + 1]["bottom"]) + 0.02 and ax < min(st[i]["sill"], st[i + 1]["sill"]) - 0.02:
            return under
        both, one = roofed[i] and roofed[i + 1], roofed[i] != roofed[i + 1]
        if y > belt + 0.015:
            if both and not st[i].get("pillar"):
                # The side windows, below the roof's edge.
                roof_edge = min(st[i]["roof"], st[i + 1]["roof"]) - c * 1.2
                if y < roof_edge and ax > min(st[i]["roof_w"], st[i + 1]["roof_w"]) - c:
                    return glass
            if one:
                # Windscreen and rear window, inside the pillars.
                w = min(s["roof_w"] for s in (st[i], st[i + 1]) if s.get("roof") is not None)
                if ax < w - c * 0.5:
                    return glass
        if stripe and ax < stripe_width and y > belt:
            return stripe
        if side_stripe and side_stripe[1] - 0.01 <= y <= side_stripe[2] + 0.01 and ax > belt * 0 + 0.3:
            return side_stripe[0]
        return None

    m.loft(sections, paint, colors=colors)


def wheel(m, center, radius, width, tyre="#1a1a1c", rim="#c8ccd2", hub="#2b2d31", accent=None, spokes=5,
          treads=10, segments=20, side=1):
    """A road wheel on the x axis: a treaded tyre (meshkit.tyre) and, on the `side`
    (+1 or -1) facing out, a dished rim with spokes, a hub and wheel nuts."""
    cx, cy, cz = center
    m.tyre(center, radius, width, tyre, treads=treads, segments=segments)
    face = cx + side * width * 0.42
    rr = radius * 0.64
    # The rim: a lip round the edge, a dish sunk into it.
    m.revolve(center, [(face - side * 0.0, rr), (face + side * 0.012, rr * 0.96), (face - side * 0.02, rr * 0.84)]
              if side > 0 else [(face - side * 0.02, rr * 0.84), (face + side * 0.012, rr * 0.96), (face, rr)],
              rim, axis="x", segments=segments)
    dish = face - side * 0.03
    m.cylinder((dish, cy, cz), rr * 0.86, 0.01, shade(rim, 0.55), axis="x", segments=10,
               caps="+" if side > 0 else "-", solid=False)
    with m.finish(0.9):
        for k in range(spokes):
            a = k * 360.0 / spokes
            m.box((dish + side * 0.018, cy, cz), (0.025, rr * 1.62, rr * 0.2), accent or rim, euler=(a, 0, 0),
                  skip=("-x" if side > 0 else "+x", "+y", "-y"), solid=False)
    m.cylinder((dish + side * 0.03, cy, cz), rr * 0.26, 0.04, hub, axis="x", segments=6,
               caps="+" if side > 0 else "-", solid=False)
    for k in range(4):
        a = math.radians(k * 90.0 + 45.0)
        m.cylinder((dish + side * 0.035, cy + math.sin(a) * rr * 0.15, cz + math.cos(a) * rr * 0.15), 0.016, 0.03,
                   "#8a8e94", axis="x", segments=4, caps="+" if side > 0 else "-", solid=False)


def dumps(data, indent=0):
    """JSON with two-space indents, short lists of numbers and strings on one line."""
    pad = "  " * indent
    if isinstance(data, dict):
        if not data:
            return "{}"
        items = ["%s  %s: %s" % (pad, json.dumps(k), dumps(v, indent + 1)) for k, v in data.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(data, list):
        if all(not isinstance(x, (dict, list)) for x in data) and len(data) <= 16:
            return "[" + ", ".join(json.dumps(x) for x in data) + "]"
        if all(isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x) for x in data) \
                and len(data) <= 8:
            return "[" + ", ".join(dumps(x) for x in data) + "]"
        items = [pad + "  " + dumps(x, indent + 1) for x in data]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(data, float) and data == int(data) and abs(data) < 1e9:
        return str(int(data))
    if isinstance(data, float):
        return repr(round(data, 5))
    return json.dumps(data)


def write_json(path, data, compact=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"))
        else:
            f.write(dumps(data))
        f.write("\n")


def write_mesh(path, mesh):
    write_json(path, mesh.as_json(), compact=True)
