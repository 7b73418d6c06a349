"""Scene entries for wrecks, shared by the content generators (make-cars,
make-enemy-cars, make-props): the wreck effect (flames, smoke, sparks and the
blast sound, with debris pieces that the blast throws), the effect materials,
and loose pieces with their bounding boxes. Standard library only."""
import os

import meshkit

DEBRIS_LAYER = "Decorations"


def write_materials(root):
    """The effect materials: additive flames and sparks, alpha-blended smoke, on the
    flame and smoke pictures of scripts/make-textures (scripts/make-effects writes the
    same two files)."""
    meshkit.write_json(os.path.join(root, "materials", "fx", "fire.json"),
                       {"color": "#ffffff", "texture": "fx/fire", "blend": "Additive", "lit": False,
                        "vertexColors": True, "fog": False})
    meshkit.write_json(os.path.join(root, "materials", "fx", "smoke.json"),
                       {"color": "#ffffff", "texture": "fx/smoke", "blend": "Alpha", "lit": False,
                        "vertexColors": True})


def bounds(mesh):
    """(centre, size) of a mesh's vertices."""
    lo = [min(v[k] for v in mesh.v) for k in range(3)]
    hi = [max(v[k] for v in mesh.v) for k in range(3)]
    return [round((a + b) / 2, 3) for a, b in zip(lo, hi)], [round(max(b - a, 0.05), 3) for a, b in zip(lo, hi)]


def fire(name="Fire", scale=1.0, seed=0, position=(0, 0, 0)):
    """Flames with smoke above them, the blast (FxWreck), the blast sound (it plays
    when the effect is switched on) and a wrecking volume that breaks the props
    round it. Switched off until the wreck."""
    def ps(**fields):
        c = {"$type": "ParticleSystem", "castShadows": False}
        if seed:
            c["randomSeed"] = seed
        c.update(fields)
        return c
    return {
        "name": name, "active": False, "position": [round(x, 3) for x in position],
        "components": [
            {"$type": "SoundSource", "clip": "explosion", "playOnAwake": True, "spatialBlend": 1, "minDistance": 10,
             "volume": 1},
        ],
        "children": [
            # The systems' cones point along their forward axis: turned to point up.
            {"name": "Flames", "rotation": [-90, 0, 0], "components": [
                ps(duration=10, loop=True, lifetime=0.9, lifetimeRandom=0.35, speed=2.6 * scale, speedRandom=0.3,
                   size=1.5 * scale, endSize=0.5 * scale, sizeRandom=0.3, spinSpeed=90, gravityScale=-0.1,
                   colorOverLife=["#fff2a0", "#ffb030", "#e8501a", "#5a1a0a00"], emissionRate=38, shape="Cone",
                   shapeAngle=14, shapeRadius=0.7 * scale, maxParticles=80, material="fx/fire")]},
            {"name": "Smoke", "position": [0, round(1.2 * scale, 3), 0], "rotation": [-90, 0, 0], "components": [
                ps(duration=10, loop=True, lifetime=3.2, lifetimeRandom=0.3, speed=2.2 * scale, size=1.4 * scale,
                   endSize=4.5 * scale, sizeRandom=0.3, spinSpeed=30, drag=0.4,
                   colorOverLife=["#3a3634c0", "#4a4644a0", "#6a666440", "#80808000"], emissionRate=11,
                   shape="Cone", shapeAngle=18, shapeRadius=0.6 * scale, maxParticles=50, material="fx/smoke")]},
            # Props caught in the blast are wrecked outright.
            {"name": "Blast", "layer": "Trigger", "components": [
                {"$type": "SphereCollider", "isTrigger": True, "radius": round(4 * scale, 2)},
                {"$type": "Destroyer"}]},
            # The blast itself: a flash, a fireball, a plume of smoke, sparks, flying
            # chunks and embers (scripts/make-effects), played when the fire is switched on.
            {"name": "Burst", "template": "FxWreck", "position": [0, round(0.3 * scale, 3), 0]},
        ],
    }


def piece(name, mesh_name, mesh, position, mass, rotation=None, material="vehicle/vertex_lit"):
    """A loose piece, switched off: a body with a box round its mesh."""
    centre, size = bounds(mesh)
    e = {"name": name, "active": False, "layer": DEBRIS_LAYER, "position": [round(x, 3) for x in position],
         "components": [
             {"$type": "Rigidbody", "mass": mass, "angularDrag": 0.4},
             {"$type": "BoxCollider", "center": centre, "size": size},
             {"$type": "MeshHolder", "mesh": mesh_name},
             {"$type": "MeshRenderer", "material": material},
         ]}
    if rotation:
        e["rotation"] = list(rotation)
    return e


def explosion_controller(pieces, hide=(), fire_position=(0, 0, 0), fire_scale=1.0, name="ExplosionController"):
    """The wreck effect, at its parent's origin (the blast's centre): `pieces` are
    entries made by piece() placed in the parent's space, `hide` references to the
    parts the full wreck hides."""
    return {
        "name": name, "id": "explosion",
        "components": [{"$type": "ExplosionController",
                        "partsToDeactive": list(hide),
                        "partsToExplode": ["@debris%d" % k for k in range(len(pieces))],
                        "particle": "@fire"}],
        "children": [dict(fire(scale=fire_scale, position=fire_position), id="fire")] + [dict(p, id="debris%d" % k)
                                                                  for k, p in enumerate(pieces)],
    }


STEEL = "#5e6268"
SCORCHED = "#2e2a27"


def scrap_meshes():
    """Generic debris, for wrecks that have no pieces of their own look: a bent
    plate, a strut, a wheel hub and a torn panel."""
    plate = meshkit.Mesh()
    plate.box((0, 0, -0.3), (1.0, 0.06, 0.7), STEEL, euler=(8, 0, 0))
    plate.box((0, 0.05, 0.32), (1.0, 0.06, 0.6), meshkit.shade(STEEL, 0.8), euler=(-14, 0, 0))
    strut = meshkit.Mesh()
    strut.cylinder((0, 0, 0), 0.06, 1.6, SCORCHED, axis="z", segments=6)
    strut.box((0, 0, 0.8), (0.3, 0.08, 0.08), STEEL)
    hub = meshkit.Mesh()
    hub.cylinder((0, 0, 0), 0.32, 0.22, "#1a1a1c", axis="x", segments=10, cap_color="#262628")
    hub.cylinder((0.12, 0, 0), 0.18, 0.04, "#9a9ea4", axis="x", segments=8)
    panel = meshkit.Mesh()
    panel.box((0, 0, 0), (0.9, 0.5, 0.05), SCORCHED, euler=(0, 0, 6))
    panel.box((0.3, -0.2, 0.03), (0.3, 0.12, 0.03), STEEL)
    return {"fx/scrap_plate": plate, "fx/scrap_strut": strut, "fx/scrap_hub": hub, "fx/scrap_panel": panel}


def write_scrap(root):
    for name, mesh in scrap_meshes().items():
        meshkit.write_mesh(os.path.join(root, "meshes", name + ".json"), mesh)


def scrap_pieces(height=0.5):
    """Four pieces of generic debris round a wreck's middle."""
    m = scrap_meshes()
    return [
        piece("Plate", "fx/scrap_plate", m["fx/scrap_plate"], (0, height + 0.3, 0.6), 25),
        piece("Strut", "fx/scrap_strut", m["fx/scrap_strut"], (0.5, height, -0.4), 12, rotation=(0, 30, 0)),
        piece("Hub", "fx/scrap_hub", m["fx/scrap_hub"], (-0.7, height - 0.1, 0.9), 18),
        piece("Panel", "fx/scrap_panel", m["fx/scrap_panel"], (-0.3, height + 0.2, -0.9), 10, rotation=(0, -20, 0)),
    ]
