// The cases the interop tests exchange with the C++ side. Each builds a graph the way the
// game would, so the files carry the runtime's own list capacities, versions and sharing.
using System;
using System.Collections.Generic;

public static class Cases
{
    // The default data the content ships: must stay in step with the C++ default profile.
    public const int DefaultGold = 1000;
    public const int DefaultCash = 3000;
    public const int TotalLevels = 16;
    public const int DefaultAvatarId = 3;

    static PlayerCar Car(int id, int unlock, int upgrade, int level, float speed, float acc, float control,
                         float n2o, bool locked, bool full)
    {
        return new PlayerCar { ID = id, UnlockPrice = unlock, UpgradePrice = upgrade, UpgradeLevel = level,
                               Speed = speed, Acceleration = acc, Control = control, N2O = n2o,
                               isLocked = locked, isFullyUpgraded = full };
    }

    static PlayerCar[] DefaultCars()
    {
        return new[] {
            Car(1, 0, 500, 0, 90f, 18f, 40f, 30f, false, false),
            Car(2, 1500, 1000, 0, 100f, 21f, 45f, 36f, true, false),
            Car(3, 4000, 2000, 0, 112f, 24f, 50f, 42f, true, false),
            Car(4, 9000, 3500, 0, 122f, 27f, 55f, 48f, true, false),
            Car(5, 20000, 6000, 0, 134f, 30f, 60f, 56f, true, false),
        };
    }

    static PlayerEnvironment Env(int id, int price, bool locked)
    {
        return new PlayerEnvironment { ID = id, UnlockPrice = price, isLocked = locked };
    }

    static AppsListAndroid App(string name, string icon, string rect, string bundle, string punch, string rating)
    {
        return new AppsListAndroid { appName = name, iconUrl = icon, rectangleUrl = rect, bundleId = bundle,
                                     punchLine = punch, rating = rating };
    }

    // The store's default-profile steps, in their order.
    static PlayerDataSerializeable DefaultProfile()
    {
        var p = new PlayerDataSerializeable();
        p.PlayerCash = DefaultCash;
        p.PlayerGold = DefaultGold;
        p.CarsList = new List<PlayerCar>();
        p.StarsList = new List<int>();
        for (int i = 0; i < TotalLevels; i++) p.StarsList.Add(0);
        foreach (var c in DefaultCars()) p.CarsList.Add(c);
        p.playerAwatarId = DefaultAvatarId;
        p.envioronmentList = new List<PlayerEnvironment>();
        p.envioronmentList.Add(Env(1, 0, false));
        p.envioronmentList.Add(Env(2, 2500, true));
        p.envioronmentList.Add(Env(3, 6000, true));
        return p;
    }

    static PlayerDataSerializeable Rich()
    {
        var p = DefaultProfile();
        p.CarsList.Add(Car(6, 35000, 8000, 0, 0.9f, 0.85f, 0.8f, 0.85f, true, false));
        p.CarsList.Add(Car(7, 50000, 10000, 0, 1.0f, 0.95f, 0.9f, 1.0f, true, false));
        p.CarsList[0].UpgradeLevel = 5;
        p.CarsList[0].isFullyUpgraded = true;
        p.CarsList[1].isLocked = false;
        p.CarsList[1].Speed = 0.65f;
        for (int i = 0; i < 9; i++) p.StarsList[i] = 1 + i % 3;
        p.envioronmentList[1].isLocked = false;
        p.PlayerGold = 12345;
        p.PlayerCash = 67890;
        p.Rank = 7;
        p.xpoints = 3550;
        p.CurrentSelectedVehicle = 2;
        p.CurrentEnvironment = 2;
        p.multiplayerLevel = 12;
        p.SelectedControl = 1;
        p.isSoundOn = false;
        p.currentSelectLevel = 10;
        p.LastUnlockedLevel = 10;
        p.BestTime = 183.25f;
        p.isMissileTutorialDone = true;
        p.isPlayerNameSet = true;
        p.playerName = "Rusty Hammer";
        p.BestAirTime = 4f;
        p.SensivityValue = 0.7f;
        p.countryCode = "DE";
        p.isHighQuality = true;
        p.onlineAdsData = new List<AppsListAndroid>();
        p.onlineAdsData.Add(App("Scrap Racers", "https://promo.example/scrap/icon.png",
            "https://promo.example/scrap/banner.png", "com.example.scrap", "Race what you wreck", "4.6"));
        p.onlineAdsData.Add(App("Tow Truck Hero", "https://promo.example/tow/icon.png",
            "https://promo.example/tow/banner.png", "com.example.tow", "Clear the roads", "4.3"));
        p.onlineAdsData.Add(App("Monster Bash", "https://promo.example/bash/icon.png",
            "https://promo.example/bash/banner.png", "com.example.bash", "Crush everything", "4.6"));
        p.lastPromoVersion = 3;
        return p;
    }

    static PlayerDataSerializeable ManyCars()
    {
        var p = DefaultProfile();
        p.CarsList = new List<PlayerCar>();
        for (int i = 1; i <= 300; i++)
            p.CarsList.Add(Car(i, i * 100, i * 10, i % 6, i / 300f, 1f - i / 300f, 0.5f, i % 7 / 7f, i % 2 == 0, i % 5 == 0));
        for (int i = 0; i < 84; i++) p.StarsList.Add(i % 4);
        return p;
    }

    static PlayerDataSerializeable Unicode()
    {
        var p = DefaultProfile();
        p.playerName = "Арсений 😀";
        p.countryCode = "RU";
        p.userId = new string('x', 200);
        p.onlineAdsData = new List<AppsListAndroid>();
        p.onlineAdsData.Add(App("Гонки 🏎️ 赛车", "https://promo.example/ünï/icon.png", "https://promo.example/ünï/r.png",
            "com.example.lone\uD800surrogate", new string('я', 10000), "★★★★☆"));
        return p;
    }

    static PlayerDataSerializeable NullEmpty()
    {
        var p = new PlayerDataSerializeable();
        p.playerName = null;
        p.countryCode = "";
        p.userId = "";
        p.onlineAdsData = new List<AppsListAndroid>();
        p.onlineAdsData.Add(App(null, null, null, null, null, null));
        p.onlineAdsData.Add(App("", "", "", "", "", ""));
        return p;
    }

    static PlayerDataSerializeable Floats()
    {
        var p = DefaultProfile();
        p.BestTime = float.NaN;
        p.BestAirTime = -0.0f;
        p.SensivityValue = float.PositiveInfinity;
        var c = p.CarsList[0];
        c.Speed = float.NegativeInfinity;
        c.Acceleration = BitConverter.ToSingle(BitConverter.GetBytes(0x7fc00001), 0);
        c.Control = float.Epsilon;
        c.N2O = float.MaxValue;
        p.CarsList[1].Speed = BitConverter.ToSingle(BitConverter.GetBytes(unchecked((int)0x807fffff)), 0);
        p.PlayerGold = int.MinValue;
        p.PlayerCash = int.MaxValue;
        p.xpoints = -1;
        return p;
    }

    static PlayerDataSerializeable Shared()
    {
        var p = DefaultProfile();
        string bob = new string(new[] { 'B', 'o', 'b' });
        p.playerName = bob;
        p.userId = bob;
        string icon = "https://promo.example/icon.png";
        p.onlineAdsData = new List<AppsListAndroid>();
        var app = App(bob, icon, icon, new string('n', 1), new string('n', 1), "5");
        p.onlineAdsData.Add(app);
        p.onlineAdsData.Add(app);
        p.CarsList.Add(p.CarsList[2]);
        return p;
    }

    static PlayerDataSerializeable Lists()
    {
        var p = new PlayerDataSerializeable();
        var a = Car(1, 0, 500, 0, 0.4f, 0.35f, 0.5f, 0.3f, false, false);
        var b = Car(2, 1500, 1000, 0, 0.5f, 0.45f, 0.5f, 0.4f, true, false);
        p.CarsList = new List<PlayerCar>(300) { a, null, null, a, b, null };
        p.StarsList = new List<int>(20);
        p.StarsList.AddRange(new[] { 3, 2, 1 });
        p.envioronmentList = new List<PlayerEnvironment>(10);
        p.onlineAdsData = new List<AppsListAndroid>(1024);
        var x = App("x", "x", "x", "x", "x", "x");
        var y = App("y", null, "y", null, "y", null);
        p.onlineAdsData.Add(x);
        for (int i = 0; i < 255; i++) p.onlineAdsData.Add(null);
        p.onlineAdsData.Add(y);
        for (int i = 0; i < 256; i++) p.onlineAdsData.Add(null);
        p.onlineAdsData.Add(x);
        return p;
    }

    static PlayerDataSerializeable EmptyLists()
    {
        var p = new PlayerDataSerializeable();
        p.CarsList = new List<PlayerCar>();
        p.StarsList = new List<int>();
        p.envioronmentList = new List<PlayerEnvironment>();
        p.onlineAdsData = new List<AppsListAndroid>();
        return p;
    }

    static PromoDataSerializeableScript Link(int id, string link, bool clicked)
    {
        return new PromoDataSerializeableScript { Id = id, gameLink = link, isPromoClicked = clicked };
    }

    static PromoDataSrialized Promo()
    {
        var d = new PromoDataSrialized();
        d.PromoListList = new List<PromoDataSerializeableScript>();
        d.PromoListList.Add(Link(1, "https://store.example/details?id=com.example.scrap", false));
        d.PromoListList.Add(Link(2, "https://store.example/details?id=com.example.tow", true));
        d.PromoListList.Add(Link(3, "https://store.example/details?id=com.example.bash", false));
        d.PromoListList.Add(Link(4, "https://store.example/details?id=com.example.drift", false));
        return d;
    }

    static PromoDataSrialized PromoEdge()
    {
        var d = new PromoDataSrialized();
        d.PromoListList = new List<PromoDataSerializeableScript>(6);
        d.PromoListList.Add(Link(2, "", true));
        d.PromoListList.Add(null);
        d.PromoListList.Add(Link(2, null, false));
        return d;
    }

    // Every case by name.
    public static readonly SortedDictionary<string, Func<object>> All = new SortedDictionary<string, Func<object>> {
        { "fresh", () => new PlayerDataSerializeable() },
        { "default", () => DefaultProfile() },
        { "rich", () => Rich() },
        { "manycars", () => ManyCars() },
        { "unicode", () => Unicode() },
        { "nullempty", () => NullEmpty() },
        { "floats", () => Floats() },
        { "shared", () => Shared() },
        { "lists", () => Lists() },
        { "emptylists", () => EmptyLists() },
        { "promo", () => Promo() },
        { "promoedge", () => PromoEdge() },
        { "promonull", () => new PromoDataSrialized() },
    };
}
