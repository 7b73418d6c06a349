"""The arena's HUD and its screens, for scripts/make-arena: the player's
health, kills, clock, gold, missiles and minimap during a level; the start
screen with the objective, the tutorial, the pause menu, the revive offer
and the results screen with its skip and rating prompts. Laid out on the
1280 x 720 reference screen in the menus' colours and pictures.

`hud()` returns the canvas object; the ids it sets ("hud", "results", ...)
are the references the level session's components use."""

W, H = 1280, 720

WHITE = [1, 1, 1, 1]
ORANGE = [1.0, 0.59, 0.08, 1]
YELLOW = [1.0, 0.8, 0.2, 1]
GREEN = [0.27, 0.72, 0.35, 1]
BLUE = [0.2, 0.55, 0.95, 1]
RED = [0.86, 0.26, 0.2, 1]
STEEL = [0.2, 0.22, 0.27, 1]
PANEL = [0.11, 0.12, 0.15, 0.96]
GLASS = [0.05, 0.06, 0.08, 0.72]
DIM = [0, 0, 0, 0.62]
MUTED = [0.72, 0.75, 0.82, 1]

KEYS_HINT = "W/S or arrows: drive   A/D: steer   Shift: nitro   Ctrl: handbrake   Esc: pause"


# ---------------------------------------------------------------- entries

def obj(name, components=(), children=(), active=True, oid=None):
    e = {"name": name}
    if oid:
        e["id"] = oid
    if not active:
        e["active"] = False
    if components:
        e["components"] = list(components)
    if children:
        e["children"] = list(children)
    return e


def comp(type_name, **fields):
    c = {"$type": type_name}
    c.update(fields)
    return c


def ref(oid):
    return "@" + oid


def bind(target, method, arg=None):
    b = {"target": ref(target), "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def at(x, y, w, h, anchor=(0, 0), pivot=None):
    """The box's pivot at (x, y) from the anchor point of its parent (canvas units, y down)."""
    return comp("RectLayout", anchorMin=list(anchor), anchorMax=list(anchor), pivot=list(pivot or anchor),
                anchoredPosition=[x, y], sizeDelta=[w, h])


def centred(cx, cy, w, h):
    return at(cx, cy, w, h, anchor=(0.5, 0.5))


def fill(inset=0):
    return comp("RectLayout", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5], anchoredPosition=[0, 0],
                sizeDelta=[-2 * inset, -2 * inset])


def image(sprite=None, color=WHITE, kind=None, raycast=False, **more):
    c = comp("Image", color=color, raycastTarget=raycast)
    if sprite:
        c["sprite"] = sprite
    if kind:
        c["type"] = kind
    c.update(more)
    return c


def text(value, size=24, color=WHITE, align="MiddleCenter", bold=True, **more):
    c = comp("Text", text=value, fontSize=size, color=color, alignment=align, raycastTarget=False,
             horizontalOverflow="Overflow" if "\n" not in value and len(value) < 40 else "Wrap")
    if bold:
        c["fontStyle"] = "Bold"
    c.update(more)
    return c


def label(name, placement, value, size=24, color=WHITE, align="MiddleCenter", bold=True, oid=None, active=True,
          **more):
    return obj(name, [placement, text(value, size, color, align, bold, **more)], oid=oid, active=active)


def icon(name, placement, sprite, color=WHITE, oid=None, active=True):
    return obj(name, [placement, image(sprite, color, preserveAspect=True)], oid=oid, active=active)


def box(name, placement, color, oid=None, active=True, children=()):
    """A plain coloured rectangle."""
    return obj(name, [placement, image(None, color)], children, oid=oid, active=active)


def button(name, placement, caption, colour, on_click, icon_sprite=None, size=26, oid=None, active=True,
           extra=()):
    kids = []
    if icon_sprite:
        kids.append(icon("Icon", at(14, 0, 44, 44, anchor=(0, 0.5), pivot=(0, 0.5)), icon_sprite))
        kids.append(obj("Caption", [comp("RectLayout", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                                         anchoredPosition=[26, -3], sizeDelta=[-64, 0]), text(caption, size)]))
    elif caption:
        kids.append(obj("Caption", [fill(8), text(caption, size)]))
    kids.extend(extra)
    return obj(name, [placement, image("ui/button", colour, "Sliced", raycast=True),
                      comp("Button", onClick=list(on_click))], kids, oid=oid, active=active)


def round_button(name, placement, colour, on_click, glyph=(), oid=None, active=True):
    return obj(name, [placement, image("ui/circle", colour, raycast=True), comp("Button", onClick=list(on_click))],
               list(glyph), oid=oid, active=active)


def panel_box(name, placement, colour=PANEL, children=(), oid=None, active=True):
    kids = [obj("Shadow", [fill(-26), image("ui/shadow", [1, 1, 1, 0.9], "Sliced")]),
            obj("Face", [fill(), image("ui/panel", colour, "Sliced", raycast=True)])]
    kids.extend(children)
    return obj(name, [placement], kids, oid=oid, active=active)


def title_bar(value, width, colour=ORANGE, oid=None):
    return [
        obj("TitleBand", [at(0, 0, width, 64), image("ui/panel", colour, "Sliced")],
            [obj("Shade", [at(0, 34, width, 30), image(None, [0, 0, 0, 0.12])])]),
        label("Title", at(0, 0, width, 60), value, 30, WHITE, oid=oid),
    ]


def overlay(name, oid, box_name, w, h, children, title=None, colour=ORANGE, components=(), active=False,
            dim=DIM):
    """A full-screen dimmer with a centred panel."""
    kids = (title_bar(title, w, colour) if title else []) + list(children)
    return obj(name, [fill()] + list(components), [
        obj("Dim", [fill(), image(None, dim, raycast=True)]),
        panel_box(box_name, centred(0, 0, w, h), PANEL, kids),
    ], oid=oid, active=active)


def row_buttons(w, y, rows, height=76):
    """Buttons side by side across a panel of width w: (name, caption, colour, clicks, sprite, oid, active)."""
    n = len(rows)
    bw = min(250, (w - 60 - 20 * (n - 1)) // n)
    total = n * bw + (n - 1) * 20
    out = []
    for i, button_row in enumerate(rows):
        name, caption, colour, clicks, sprite = button_row[:5]
        oid = button_row[5] if len(button_row) > 5 else None
        active = button_row[6] if len(button_row) > 6 else True
        out.append(button(name, at((w - total) // 2 + i * (bw + 20), y, bw, height), caption, colour, clicks,
                          sprite, 24, oid=oid, active=active))
    return out


# Glyphs drawn from rectangles: pause bars, a cross, a missile.
def pause_glyph():
    return [box("BarL", centred(-7, 0, 8, 26), WHITE), box("BarR", centred(7, 0, 8, 26), WHITE)]


def cross_glyph(size, colour):
    return [box("Across", centred(0, 0, size, size * 0.34), colour),
            box("Down", centred(0, 0, size * 0.34, size), colour)]


def missile_glyph():
    return [box("Body", centred(0, -4, 12, 34), WHITE), box("Nose", centred(0, -24, 8, 8), YELLOW),
            box("FinL", centred(-9, 10, 6, 12), WHITE), box("FinR", centred(9, 10, 6, 12), WHITE)]


# ---------------------------------------------------------------- playing

def health_panel():
    return obj("Health", [at(24, 20, 360, 66), image("ui/pill", GLASS, "Sliced")], [
        obj("Badge", [at(6, 5, 56, 56), image("ui/circle", RED)], cross_glyph(30, WHITE)),
        label("Caption", at(74, 6, 200, 20), "HEALTH", 15, MUTED, "MiddleLeft"),
        obj("Back", [at(74, 30, 268, 22), image("ui/bar", [0.02, 0.02, 0.03, 1])]),
        obj("Bar", [at(74, 30, 268, 22), image("ui/bar", [0.35, 0.85, 0.4, 1], "Filled", fillAmount=1)],
            oid="healthBar"),
    ], oid="healthPanel")


def best_air_panel():
    return obj("BestAirTime", [at(24, 20, 300, 66), image("ui/pill", GLASS, "Sliced")], [
        icon("Trophy", at(10, 8, 50, 50), "ui/icon_trophy"),
        label("Caption", at(72, 6, 200, 20), "BEST AIR TIME", 15, MUTED, "MiddleLeft"),
        label("Value", at(72, 26, 200, 34), "0", 28, YELLOW, "MiddleLeft", oid="bestAirText"),
    ], oid="bestAirPanel", active=False)


def status_block():
    return obj("Status", [at(0, 14, 320, 100, anchor=(0.5, 0), pivot=(0.5, 0))], [
        obj("ClockBack", [at(60, 0, 200, 50), image("ui/pill", GLASS, "Sliced")]),
        label("Clock", at(60, 0, 200, 50), "00 : 00", 32, WHITE, oid="clockText"),
        # One panel, so the HUD can hide it whole where there is nothing to wreck.
        obj("KillsBack", [at(40, 58, 240, 38), image("ui/pill", [0.45, 0.08, 0.06, 0.78], "Sliced")], [
            label("Kills", at(0, 0, 240, 38), "WRECKED 0 / 0", 20, WHITE, oid="killsText"),
        ], oid="killsPanel"),
    ])


def gold_pill():
    return obj("Gold", [at(-110, 22, 200, 52, anchor=(1, 0), pivot=(1, 0)), image("ui/pill", GLASS, "Sliced")], [
        icon("Icon", at(-4, 0, 52, 52, anchor=(0, 0.5), pivot=(0, 0.5)), "ui/icon_gold"),
        obj("Amount", [at(-16, 0, 130, 44, anchor=(1, 0.5), pivot=(1, 0.5)), text("0", 26, WHITE, "MiddleRight")],
            oid="goldText"),
    ])


def minimap(map_sprite, world_min, world_max):
    return obj("MiniMap", [at(-24, 92, 224, 224, anchor=(1, 0), pivot=(1, 0)),
                           comp("MiniMap", map=map_sprite, worldMin=world_min, worldMax=world_max, viewSize=170,
                                frameColor=[0.05, 0.06, 0.08, 0.85], frameWidth=4, raycastTarget=False)], [
        label("North", at(0, 4, 224, 18, anchor=(0, 0)), "N", 14, [1, 1, 1, 0.8]),
    ], oid="miniMap")


def fire_button():
    return round_button("Fire", at(-58, 340, 104, 104, anchor=(1, 0), pivot=(1, 0)), ORANGE, [bind("hud", "Fire")], [
        obj("Glyph", [centred(0, -8, 40, 40)], missile_glyph()),
        label("Caption", centred(0, 30, 90, 20), "FIRE", 16, WHITE),
        obj("Count", [at(-4, -4, 40, 40, anchor=(1, 0), pivot=(1, 0)), image("ui/circle", STEEL)], [
            label("Text", fill(), "2", 20, WHITE, oid="missileText")]),
    ], oid="fireButton", active=False)


def playing_hud(map_sprite, world_min, world_max):
    return [
        health_panel(),
        best_air_panel(),
        round_button("Reset", at(24, 98, 56, 56), STEEL, [bind("spawner", "ResetCar")],
                     [icon("Icon", fill(12), "ui/icon_back")], oid="resetButton"),
        label("ResetCaption", at(88, 110, 120, 32), "RESET", 16, MUTED, "MiddleLeft"),
        status_block(),
        gold_pill(),
        round_button("Pause", at(-24, 16, 64, 64, anchor=(1, 0), pivot=(1, 0)), STEEL, [bind("spawner", "PauseGame")],
                     pause_glyph(), oid="pauseButton"),
        minimap(map_sprite, world_min, world_max),
        fire_button(),
        label("AirTime", at(0, 150, 600, 60, anchor=(0.5, 0), pivot=(0.5, 0)), "AIR TIME 0", 44, YELLOW,
              oid="airTimeText", active=False),
    ] + stunt_and_course_lines() + [
        label("Message", at(0, 170, 900, 44, anchor=(0.5, 0), pivot=(0.5, 0)), "", 26, YELLOW, oid="messageText",
              active=False),
        label("Pickup", at(0, -150, 700, 40, anchor=(0.5, 1), pivot=(0.5, 0)), "", 26, WHITE, oid="pickupText",
              active=False),
    ]


def stunt_and_course_lines():
    """The trick name and its cash pop-up (each hides itself after a moment) and the course's
    progress (checkpoints or laps), shown on courses only."""
    def pop(name, y, h, value, size, colour, oid):
        line = label(name, at(0, y, 600, h, anchor=(0.5, 0), pivot=(0.5, 0)), value, size, colour, oid=oid,
                     active=False)
        line["components"].append(comp("SelfDeactivator", timeToDecative=2.5))
        return line
    return [
        pop("Trick", 212, 44, "", 32, ORANGE, "trickText"),
        pop("Cash", 256, 36, "+ CASH", 26, GREEN, "cashText"),
        obj("Course", [at(0, 114, 240, 34, anchor=(0.5, 0), pivot=(0.5, 0)),
                       image("ui/pill", [0.06, 0.2, 0.45, 0.78], "Sliced")], [
            label("Progress", fill(), "", 20, WHITE, oid="courseText")], oid="coursePanel", active=False),
    ]


def refuel_panel():
    """The refuel pause of free driving and tricks: the game stands still for a moment, then
    an advert plays."""
    w, h = 560, 260
    return overlay("Refuel", "refuel", "Box", w, h, [
        icon("Icon", centred(0, -30, 84, 84), "ui/spinner", ORANGE),
        label("Text", at(40, 150, w - 80, 44), "REFUELLING...", 30, WHITE),
        label("Hint", at(40, 196, w - 80, 30), "Back on the track in a moment.", 18, MUTED, bold=False),
    ], title="PIT STOP", components=[comp("RefuleMechanism")])


def black_curtain():
    """A black screen that fades away each time it is switched on (a vehicle switch replays it)."""
    return obj("BlackCurtain", [fill(), image(None, [0, 0, 0, 1]), comp("CurtainFade", duration=0.8)],
               oid="blackCurtain", active=False)


# ---------------------------------------------------------------- screens

def start_screen():
    w, h = 720, 420
    return overlay("MissionInfo", "missionInfo", "Box", w, h, [
        label("Level", at(0, 88, w, 40), "", 30, YELLOW, oid="missionLevel"),
        label("Objective", at(60, 136, w - 120, 110), "", 26, WHITE, oid="missionText",
              horizontalOverflow="Wrap"),
        label("Keys", at(40, 252, w - 80, 40), KEYS_HINT, 14, MUTED, bold=False, horizontalOverflow="Wrap"),
        button("Start", at((w - 300) // 2, h - 106, 300, 84), "START", ORANGE, [bind("ready", "StartGame")],
               "ui/icon_play", 34),
    ], title="READY?", active=False, dim=[0, 0, 0, 0.45])


def tutorial():
    w, h = 760, 150
    return obj("Tutorial", [at(0, -28, w, h, anchor=(0.5, 1), pivot=(0.5, 1))], [
        obj("Face", [fill(), image("ui/panel", [0.06, 0.07, 0.09, 0.88], "Sliced")]),
        label("Title", at(24, 12, w - 150, 30), "HOW TO WIN", 22, ORANGE, "MiddleLeft"),
        label("Body", at(24, 46, w - 170, 90),
              "Ram the wreckers harder than they hit you: the faster car wins the crash. "
              "Wreck them all to win. Red pick-ups with a cross repair your car.", 17, WHITE, "UpperLeft",
              bold=False, horizontalOverflow="Wrap"),
        button("GotIt", at(w - 140, 44, 120, 64), "OK", GREEN, [bind("ready", "CloseTutorial")], size=24),
    ], oid="tutorial", active=False)


def loading_overlay():
    return obj("Loading", [fill(), image(None, [0.02, 0.02, 0.03, 0.92], raycast=True)], [
        icon("Spinner", centred(0, -30, 90, 90), "ui/spinner", ORANGE),
        label("Text", centred(0, 50, 400, 40), "LOADING...", 28, WHITE),
    ], oid="loading", active=False)


def countdown_texts():
    return [label("Count%d" % k, centred(0, -60, 300, 140), t, 110, ORANGE, oid="count%d" % k, active=False)
            for k, t in enumerate(("3", "2", "1", "GO!"))]


def pause_menu():
    w, h = 560, 420
    return overlay("PauseMenu", "pauseMenu", "Box", w, h, [
        button("Resume", at(130, 96, 300, 80), "RESUME", GREEN, [bind("pauseMenu", "Resume")], "ui/icon_play", 28),
        button("Retry", at(130, 192, 300, 80), "RETRY", BLUE, [bind("pauseMenu", "Retry")], "ui/icon_back", 28,
               oid="pauseRetry"),
        button("Exit", at(130, 288, 300, 80), "GARAGE", RED, [bind("pauseMenu", "Continue")], "ui/icon_exit", 28),
    ], title="PAUSED", components=[comp("PauseMenuManager", restartBtn=ref("pauseRetry"))])


def revive_menu():
    w, h = 640, 400
    return overlay("ReviveMenu", "reviveMenu", "Box", w, h, [
        obj("Badge", [centred(0, -62, 96, 96), image("ui/circle", RED)], cross_glyph(50, WHITE)),
        label("Question", at(40, 176, w - 80, 70), "Watch a short video to get back in\nwith full health?", 24,
              WHITE, horizontalOverflow="Wrap"),
    ] + row_buttons(w, h - 112, [
        ("Yes", "REVIVE", GREEN, [bind("reviveMenu", "YesRevive")], "ui/icon_video"),
        ("No", "NO THANKS", STEEL, [bind("reviveMenu", "NoRevive")], "ui/icon_close"),
    ]), title="WRECKED!", colour=RED, components=[comp("ReviveMenuManager")])


def reward_row(name, y, sprite, caption, oid):
    return obj(name, [at(150, y, 420, 48)], [
        icon("Icon", at(0, 2, 44, 44), sprite),
        label("Caption", at(58, 0, 200, 48), caption, 22, MUTED, "MiddleLeft"),
        label("Amount", at(220, 0, 200, 48), "+0", 30, YELLOW, "MiddleRight", oid=oid),
    ])


def results_screen():
    w, h = 720, 560
    # Three stars in an arc, the middle one raised and larger.
    stars = [obj("Star%d" % s, [at(w // 2 - 160 + s * 110 - (6 if s == 1 else 0), 88 - (10 if s == 1 else 0),
                                   100 + (12 if s == 1 else 0), 100 + (12 if s == 1 else 0)),
                                image("ui/star_off", WHITE, preserveAspect=True)], oid="resultStar%d" % s)
             for s in range(3)]
    win = obj("Won", [at(0, 0, w, 200)], title_bar("LEVEL COMPLETE!", w, GREEN) + stars, oid="winUI")
    fail = obj("Failed", [at(0, 0, w, 200)], title_bar("LEVEL FAILED", w, RED) + [
        obj("Badge", [centred(0, 18, 84, 84), image("ui/circle", [0.3, 0.1, 0.08, 1])], cross_glyph(44, RED)),
        label("Hint", at(40, 164, w - 80, 36), "Ram faster than the wreckers do - and grab the repair packs.", 18,
              MUTED, bold=False),
    ], oid="failUI", active=False)
    best = obj("BestTime", [at(150, 350, 420, 40)], [
        label("Caption", at(0, 0, 200, 40), "BEST TIME", 20, MUTED, "MiddleLeft"),
        label("Value", at(220, 0, 200, 40), "00 : 00", 26, WHITE, "MiddleRight", oid="bestTimeText"),
    ], oid="bestTime", active=False)
    buttons = row_buttons(w, h - 100, [
        ("Retry", "RETRY", BLUE, [bind("results", "Retry")], "ui/icon_back"),
        ("Garage", "GARAGE", STEEL, [bind("results", "Continue")], "ui/icon_exit"),
    ])
    # After a win the next level; after a loss (in the same place) the paid skip.
    buttons.append(button("Next", at(w // 2 - 150, 392, 300, 64), "NEXT LEVEL", ORANGE, [bind("results", "NextLevel")],
                          "ui/icon_next", 26, oid="nextButton", active=False))
    skip = button("Skip", at(w // 2 - 150, 398, 300, 52), "", [0.55, 0.4, 0.05, 1], [bind("results", "skipButtonClick")],
                  oid="skipButton", active=False, extra=[
                      label("Caption", at(24, 0, 160, 52), "SKIP LEVEL", 20, WHITE, "MiddleLeft"),
                      icon("Coin", at(180, 9, 34, 34), "ui/icon_gold"),
                      label("Price", at(220, 0, 70, 52), "500", 22, YELLOW, "MiddleLeft")])
    main = panel_box("Box", centred(0, 0, w, h), PANEL, [
        win, fail,
        reward_row("Gold", 206, "ui/icon_gold", "GOLD", "goldReward"),
        reward_row("Cash", 254, "ui/icon_cash", "CASH", "cashReward"),
        reward_row("Experience", 302, "ui/icon_rank", "EXPERIENCE", "xpReward"),
        best, skip,
    ] + buttons, oid="resultsPanel")
    advert = obj("ViewingAd", [fill()], [
        panel_box("Box", centred(0, 0, 520, 220), PANEL, [
            icon("Icon", centred(0, -30, 80, 80), "ui/icon_video", ORANGE),
            label("Text", centred(0, 50, 480, 40), "ADVERTISEMENT", 28, WHITE)])], oid="viewingAd", active=False)
    skip_confirm = overlay("SkipConfirm", "skipUI", "Box", 600, 340, [
        label("Question", at(40, 96, 520, 80), "Skip this level for 500 gold?\nThe next level unlocks at once.", 24,
              WHITE, horizontalOverflow="Wrap"),
    ] + row_buttons(600, 340 - 106, [
        ("Yes", "SKIP", ORANGE, [bind("results", "skipLevelYesClick")], "ui/icon_check"),
        ("No", "NO", STEEL, [bind("results", "skipLevelNoClick")], "ui/icon_close"),
    ]), title="SKIP LEVEL")
    rate = overlay("RateUs", "rateUs", "Box", 640, 360, [
        label("Question", at(40, 96, 560, 80), "Enjoying the wreckage?\nRate the game in the store.", 24, WHITE,
              horizontalOverflow="Wrap"),
    ] + row_buttons(640, 360 - 106, [
        ("Rate", "RATE", GREEN, [bind("results", "RateUSURL")], "ui/icon_rate"),
        ("Later", "LATER", STEEL, [bind("results", "closeRateUs")], None),
        ("Never", "NEVER", RED, [bind("results", "NeverShoRateUS")], None),
    ]), title="RATE US")
    return obj("Results", [fill(), comp("GameOverMenuManager",
                                        WinUI=ref("winUI"), FailUI=ref("failUI"), SkipUI=ref("skipUI"),
                                        skipButton=ref("skipButton"), RateUsUI=ref("rateUs"),
                                        goldReward=ref("goldReward"), freeMode=ref("goldReward"),
                                        cashReward=ref("cashReward"), xpReward=ref("xpReward"),
                                        miniMap=ref("miniMap"),
                                        starsList=[ref("resultStar%d" % s) for s in range(3)],
                                        starsSpriteList=["ui/star_off", "ui/star_on"],
                                        bestTime=ref("bestTimeText"), bestTimeObject=ref("bestTime"),
                                        GameOverMenu=ref("resultsPanel"), ViewAdvertisment=ref("viewingAd"),
                                        nextButton=ref("nextButton"))], [
        obj("Dim", [fill(), image(None, DIM, raycast=True)]),
        main, advert, skip_confirm, rate,
    ], oid="results", active=False)


def hud(map_sprite, world_min, world_max):
    """The arena's canvas with everything above."""
    hud_manager = comp("HudMenuManager",
                       gameOverMenu=ref("results"), loading=ref("loading"), reviveMenu=ref("reviveMenu"),
                       PlayerHealth=ref("healthBar"), canvas=ref("hud"), missileButton=ref("fireButton"),
                       missileText=ref("missileText"), currencyText=ref("goldText"),
                       MessageText=[ref("messageText")], AirTimeText=ref("airTimeText"), trickText=ref("trickText"),
                       BestAirTimeText=ref("bestAirText"), cashText=ref("cashText"), topAirTime=ref("bestAirPanel"),
                       health=ref("healthPanel"), resetButton=ref("resetButton"), pauseButton=ref("pauseButton"),
                       killsText=ref("killsText"), killsPanel=ref("killsPanel"), courseText=ref("courseText"), coursePanel=ref("coursePanel"), refulMechanism=ref("refuel"),
                       BlackCurtain=ref("blackCurtain"))
    return obj("Hud", [comp("Canvas", sortOrder=10), hud_manager], [
        obj("HudController", [comp("SoundSource", spatialBlend=0, volume=0.8),
                              comp("HUDController", m_PickupSound="pickup", m_CurrencyPickupSound="pickup",
                                   m_PickupInfoText=ref("pickupText"))]),
        obj("Playing", [fill()], playing_hud(map_sprite, world_min, world_max), oid="playing"),
        tutorial(),
    ] + countdown_texts() + [
        box("Black", fill(), [0, 0, 0, 1], oid="blackImage", active=False),
        black_curtain(), refuel_panel(),
        start_screen(), pause_menu(), revive_menu(), results_screen(), loading_overlay(),
    ], oid="hud")
