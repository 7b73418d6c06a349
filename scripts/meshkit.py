"""Mesh building for the content generators (make-cars, make-arena): boxes,
wedges, cylinders and free quads with flat normals and vertex colours, placed
with the engine's rotation order (Euler x, y, z in degrees, z applied first,
then x, then y), written as content/meshes/NAME.json. Front faces wind
clockwise seen from outside, as the renderer expects. Standard library only."""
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


def hex_color(c):
    if isinstance(c, str):
        return c
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(x * 255)))) for x in c[:3])


def shade(c, f):
    """A colour (hex or 0..1 floats) darkened or lightened by factor f."""
    if isinstance(c, str):
        c = tuple(int(c[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return tuple(min(1.0, x * f) for x in c)


class Mesh:
    def __init__(self):
        self.v, self.n, self.c, self.t = [], [], [], []

    def vertex(self, p, n, color):
        self.v.append(p)
        self.n.append(n)
        self.c.append(hex_color(color))
        return len(self.v) - 1

    def tri(self, a, b, c):
        """Adds triangle a, b, c (indices), turned to face along its vertex normals."""
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        face = cross(sub(pb, pa), sub(pc, pa))
        normal = add(add(self.n[a], self.n[b]), self.n[c])
        # Clockwise seen from the front: the face normal cross(b-a, c-a) points out.
        if dot(face, normal) < 0:
            b, c = c, b
        self.t.extend((a, b, c))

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

    def box(self, center, size, color, euler=(0, 0, 0), skip=(), matrix=None):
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

    def wedge(self, center, size, color, euler=(0, 0, 0)):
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

    def cylinder(self, center, radius, length, color, axis="y", segments=16, euler=(0, 0, 0),
                 cap_color=None, caps=True):
        """A cylinder along `axis` ('x', 'y' or 'z' before `euler`), smooth sides, flat caps:
        `caps` True for both, False for none, "+" or "-" for the one at that end of the axis."""
        m = rot_matrix(euler)
        to_axis = {"y": lambda x, y, z: (x, y, z), "x": lambda x, y, z: (y, x, z), "z": lambda x, y, z: (x, z, y)}[axis]
        P = lambda x, y, z: add(center, apply(m, to_axis(x, y, z)))
        N = lambda x, y, z: apply(m, to_axis(x, y, z))
        h = length / 2
        ring = []
        for s in range(segments + 1):
            a = 2 * math.pi * s / segments
            ring.append((math.cos(a), math.sin(a)))
        for s in range(segments):
            (c0, s0), (c1, s1) = ring[s], ring[s + 1]
            i0 = self.vertex(P(c0 * radius, -h, s0 * radius), N(c0, 0, s0), color)
            i1 = self.vertex(P(c1 * radius, -h, s1 * radius), N(c1, 0, s1), color)
            i2 = self.vertex(P(c1 * radius, h, s1 * radius), N(c1, 0, s1), color)
            i3 = self.vertex(P(c0 * radius, h, s0 * radius), N(c0, 0, s0), color)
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

    def extend(self, other):
        base = len(self.v)
        self.v += other.v
        self.n += other.n
        self.c += other.c
        self.t += [i + base for i in other.t]

    def as_json(self):
        # No normals: each triangle has its own corners, so the loader's computed
        # normals are the faces' own (a flat-shaded, low-polygon look).
        r = lambda x: round(x, 3) + 0.0
        return {
            "vertices": [[r(x) for x in p] for p in self.v],
            "colors": self.c,
            "triangles": self.t,
        }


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
