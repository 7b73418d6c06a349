#!/usr/bin/env python3
"""The mesh kit the content generators build with: faces point the way their
normals say, solid shapes are closed, baked occlusion darkens what is hidden
and nothing else, and the same mesh is written the same way every time."""
import json
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import meshkit  # noqa: E402


def written(mesh):
    return json.loads(json.dumps(mesh.as_json()))


def faces_agree_with_normals(data):
    """Share of triangles whose winding (cross(b-a, c-a), the renderer's front) agrees
    with their vertices' normals."""
    v, n, t = data["vertices"], data["normals"], data["triangles"]
    good = 0
    for k in range(0, len(t), 3):
        a, b, c = (v[i] for i in t[k:k + 3])
        face = meshkit.cross(meshkit.sub(b, a), meshkit.sub(c, a))
        normal = [sum(n[i][j] for i in t[k:k + 3]) for j in range(3)]
        if meshkit.dot(face, normal) > 0:
            good += 1
    return good / max(1, len(t) // 3)


def brightness(colour):
    return sum(int(colour[i:i + 2], 16) for i in (1, 3, 5))


class ShapesTest(unittest.TestCase):
    def shapes(self):
        def car(m):
            st = dict(bottom=0.0, sill=0.6, belt=0.5, width=0.9, deck=0.55)
            meshkit.car_shell(m, [dict(st, z=-2.0), dict(st, z=-1.0, roof=1.0, roof_w=0.7),
                                  dict(st, z=0.5, roof=1.0, roof_w=0.7), dict(st, z=2.0)], "#aa2020", stripe="#ffffff")
        return {
            "box": lambda m: m.box((1, 2, 3), (2, 1, 4), "#808080", euler=(10, 20, 30)),
            "bevel_box": lambda m: m.bevel_box((0, 0, 0), (2, 1, 4), 0.1, "#808080", euler=(0, 35, 0)),
            "wedge": lambda m: m.wedge((0, 0, 0), (2, 1, 3), "#808080", euler=(0, 90, 0)),
            "cylinder": lambda m: m.cylinder((0, 0, 0), 0.5, 2, "#808080", axis="x"),
            "tyre": lambda m: m.tyre((0, 0, 0), 0.4, 0.3, "#202020", treads=8),
            "wheel": lambda m: meshkit.wheel(m, (0, 0, 0), 0.4, 0.3, side=-1),
            "arch": lambda m: m.arch((0, 0, 0), 0.45, 0.3, 0.05, "#aa2020"),
            "blob": lambda m: m.blob((0, 1, 0), (1, 2, 1), "#40a040", seed=3),
            "spike": lambda m: m.spike((0, 0, 0), (0, 1, 1), 0.5, 0.1, "#c0c0c0"),
            "car_shell": car,
        }

    def test_every_face_points_the_way_its_normals_do(self):
        for name, build in self.shapes().items():
            with self.subTest(shape=name):
                m = meshkit.Mesh(ao=False)
                build(m)
                self.assertGreater(m.triangle_count(), 0)
                self.assertGreaterEqual(faces_agree_with_normals(written(m)), 0.999)

    def test_solid_shapes_face_outwards(self):
        for name in ("box", "bevel_box", "wedge", "cylinder", "blob", "spike", "car_shell"):
            with self.subTest(shape=name):
                m = meshkit.Mesh(ao=False)
                self.shapes()[name](m)
                data = written(m)
                v = data["vertices"]
                centre = [sum(p[i] for p in v) / len(v) for i in range(3)]
                outward = sum(1 for p, n in zip(v, data["normals"]) if meshkit.dot(n, meshkit.sub(p, centre)) > 0)
                self.assertGreaterEqual(outward / len(v), 0.97)

    def test_closed_shapes_have_every_edge_twice(self):
        for name in ("box", "bevel_box", "wedge", "cylinder", "blob"):
            with self.subTest(shape=name):
                m = meshkit.Mesh(ao=False)
                self.shapes()[name](m)
                edges = {}
                key = lambda p: tuple(round(x, 4) for x in p)
                for k in range(0, len(m.t), 3):
                    tri = [key(m.v[i]) for i in m.t[k:k + 3]]
                    for a, b in ((tri[0], tri[1]), (tri[1], tri[2]), (tri[2], tri[0])):
                        e = (a, b) if a < b else (b, a)
                        edges[e] = edges.get(e, 0) + 1
                self.assertTrue(all(c == 2 for c in edges.values()), name)

    def test_loft_outlines_must_match(self):
        with self.assertRaises(ValueError):
            meshkit.Mesh().loft([(0, [(0, 0), (1, 0), (0, 1)]), (1, [(0, 0), (1, 0), (1, 1), (0, 1)])], "#fff")

    def test_chamfer_cuts_each_corner_back_along_both_edges(self):
        square = [(0, 0), (2, 0), (2, 2), (0, 2)]
        cut = meshkit.chamfer(square, 0.2)
        self.assertEqual(len(cut), 8)
        self.assertIn((0.2, 0.0), [tuple(round(c, 6) for c in p) for p in cut])
        self.assertIn((0.0, 0.2), [tuple(round(c, 6) for c in p) for p in cut])
        # Never more than a third of an edge.
        thin = meshkit.chamfer([(0, 0), (0.3, 0), (0.3, 5), (0, 5)], 1.0)
        self.assertAlmostEqual(min(p[0] for p in thin if p[1] == 0), 0.1)

    def test_mirrored_outlines_are_symmetric(self):
        out = meshkit.mirrored([(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.2)])
        self.assertEqual(sorted((round(x, 6), y) for x, y in out),
                         sorted((round(-x, 6), y) for x, y in out))


class BakingTest(unittest.TestCase):
    def test_occlusion_darkens_corners_against_the_ground_and_leaves_open_faces(self):
        m = meshkit.Mesh(ao_radius=0.6, ao_ground=0.0)
        m.box((0, 0.5, 0), (1, 1, 1), "#c0c0c0")
        data = written(m)
        by_height = {}
        for p, n, c in zip(data["vertices"], data["normals"], data["colors"]):
            if abs(n[1]) < 0.5:  # the sides
                by_height.setdefault(round(p[1], 2), []).append(brightness(c))
        self.assertLess(max(by_height[0.0]), min(by_height[1.0]))
        # The top faces the open sky: untouched.
        tops = [c for p, n, c in zip(data["vertices"], data["normals"], data["colors"]) if n[1] > 0.9]
        self.assertTrue(all(c == "#c0c0c0" for c in tops), tops)
        # A floating quad with nothing near it keeps its colour.
        q = meshkit.Mesh(ao_radius=0.6)
        q.quad((0, 5, 0), (1, 5, 0), (1, 5, 1), (0, 5, 1), "#808080")
        self.assertEqual(set(written(q)["colors"]), {"#808080"})

    def test_a_box_beside_another_is_darker_where_they_meet(self):
        m = meshkit.Mesh(ao_radius=0.5)
        m.box((0, 0, 0), (1, 1, 1), "#c0c0c0")
        m.box((0.5 + 0.3, 0, 0), (0.2, 3, 3), "#c0c0c0")  # a wall 0.3 m off its +x face
        data = written(m)
        plus_x = [brightness(c) for p, n, c in zip(data["vertices"], data["normals"], data["colors"])
                  if n[0] > 0.9 and abs(p[0] - 0.5) < 1e-6]
        minus_x = [brightness(c) for p, n, c in zip(data["vertices"], data["normals"], data["colors"])
                   if n[0] < -0.9 and abs(p[0] + 0.5) < 1e-6]
        self.assertLess(max(plus_x), min(minus_x))

    def test_gloss_and_texture_coordinates_are_written(self):
        m = meshkit.Mesh(ao=False, uv=("xz", 4.0))
        m.quad((0, 0, 0), (4, 0, 0), (4, 0, 8), (0, 0, 8), "#ffffff")
        with m.finish(0.8):
            m.quad((0, 1, 0), (1, 1, 0), (1, 1, 1), (0, 1, 1), "#ff0000")
        data = written(m)
        self.assertIn("#ffffff00", data["colors"])
        self.assertIn("#ff0000cc", data["colors"])
        uv = {tuple(p): tuple(t) for p, t in zip(data["vertices"], data["uv"])}
        self.assertEqual(uv[(4, 0, 8)], (1.0, 2.0))
        plain = meshkit.Mesh(ao=False)
        plain.box((0, 0, 0), (1, 1, 1), "#123456")
        self.assertEqual(set(written(plain)["colors"]), {"#123456"})
        self.assertNotIn("uv", written(plain))

    def test_the_same_mesh_is_written_the_same_every_time(self):
        def build():
            m = meshkit.Mesh(ao_radius=0.4, ao_ground=-0.4)
            meshkit.wheel(m, (0, 0, 0), 0.4, 0.3)
            m.bevel_box((0, 0.3, 0), (1.8, 0.5, 4), 0.08, "#aa2020")
            return json.dumps(m.as_json())
        self.assertEqual(build(), build())


if __name__ == "__main__":
    unittest.main()
