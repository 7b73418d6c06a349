// The six serializable classes of the save files, declared as the game declares them:
// no namespace, fields in stored order, constructor defaults as field initializers.
using System;
using System.Collections.Generic;

[Serializable]
public class PlayerCar
{
    public int ID;
    public int UnlockPrice;
    public int UpgradePrice;
    public int UpgradeLevel;
    public float Speed;
    public float Acceleration;
    public float Control;
    public float N2O;
    public bool isLocked;
    public bool isFullyUpgraded;
}

[Serializable]
public class PlayerEnvironment
{
    public int ID;
    public int UnlockPrice;
    public bool isLocked;
}

[Serializable]
public class AppsListAndroid
{
    public string appName;
    public string iconUrl;
    public string rectangleUrl;
    public string bundleId;
    public string punchLine;
    public string rating;
}

[Serializable]
public class PlayerDataSerializeable
{
    public int PlayerGold = 10000;
    public int PlayerCash = 100000;
    public int Rank = 1;
    public int xpoints = 0;
    public List<PlayerCar> CarsList;
    public List<int> StarsList;
    public List<PlayerEnvironment> envioronmentList;
    public int CurrentSelectedVehicle = 1;
    public int CurrentMode = 1;
    public int CurrentEnvironment = 1;
    public int multiplayerLevel = 1;
    public int SelectedControl = 0;
    public bool isSoundOn = true;
    public bool isPromoClicked = false;
    public int currentSelectLevel = 1;
    public bool isRateUSDone = false;
    public bool isPlayerNameSet = false;
    public int LastUnlockedLevel = 1;
    public float BestTime = 0;
    public bool isMissileTutorialDone = false;
    public bool isNotFirstTime = false;
    public string playerName = "Player";
    public bool isRacingModeOn = true;
    public float BestAirTime = 0;
    public float SensivityValue = 1.0f;
    public string userId;
    public bool isLogedIn = false;
    public bool isLogedInWithFB = false;
    public string countryCode = "EW";
    public bool removeAds = false;
    public bool autoSelectCountry = true;
    public bool isHighQuality = false;
    public int playerAwatarId = 0;
    public List<AppsListAndroid> onlineAdsData;
    public int lastPromoVersion = 0;
}

[Serializable]
public class PromoDataSerializeableScript
{
    public int Id;
    public string gameLink;
    public bool isPromoClicked;
}

[Serializable]
public class PromoDataSrialized
{
    public List<PromoDataSerializeableScript> PromoListList;
}
