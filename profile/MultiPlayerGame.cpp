/*
 * Builds the bot roster that multiplayer matches share and answers small questions about names,
 * colours and connectivity. The roster is made on the first setAIData call and then stays, so the
 * same identities and the same bot count serve later calls. Rival entries take their country and
 * name from the rival data, while the others draw a name from a shrinking local copy of the
 * built-in pool. The random draws treat the upper bound as excluded, which lets a list's size
 * serve directly as the bound.
 */
#include "profile/MultiPlayerGame.h"

#include <algorithm>

#include "core/Log.h"
#include "math/Random.h"
#include "profile/CountriesFlags.h"
#include "profile/MConstants.h"
#include "profile/PlayerDataController.h"
#include "profile/RivalCountryData.h"
#include "profile/RivalsCountryController.h"

namespace wv {

std::vector<std::string> MultiPlayerGame::AI_NamesList = {
    "Preston", "Heritic_101 ", "Hulk", "snowflake", "Sophia ", "Ninja", "Lisa23", "GraveDigger ", "Killer",
    "Blikimore", "Amelia", "Jacob", "Kitty", "Connor", "SevenShots", "Noah", "ShortCircuit", "Erak606",
    "Tracy", "King", "Cancer", "Margaret", "Patricia", "e4envy", "Lily", "Victoria", "grox19", "Emma",
    "Venom", "Hotcakes", "Harry", "Dropkick", "Callum", "SoulTaker", "Smith", "Tech Bro", "Mr.Lucky",
    "Carlos", "FoxHound42", "Don", "ValkonX11", "Jackie", "K-9", "Kiri", "Vortex59", "Michael45", "Arrow",
    "Piyush", "Danger32", "Sanjay", "Dude59", "Yuan", "Yukio", "scyp10", "fire3232", "Zee", "Usman", "Toxic",
    "Wasim", "Tahir", "Yasir", "zada2011", "Simran", "Muqaddas", "Gail102", "Waqas", "Ibrahim", "Dr.Cocktail",
    "Akemi", "Aika", "Devil", "Chika", "Elaine", "Stealth09", "Oceanstar11", "Brendan170", "Kristi", "Maya",
    "Muro45", "Mika", "Reena", "Saura", "Riddhi", "Beastkiller", "Vienna", "Po1son", "9Lives", "Wendy",
    "Xiang", "Maria", "CrazyMind", "Spawn99", "Nastya", "Dasha", "SkyGod", "Olga", "wakka102", "Natalia",
    "Alexandra", "FridayFox", "Monika", "Crysweet", "Irina", "SoftDevil", "Elena", "Slinger", "Diana",
    "Natasha", "Ania", "DZE", "Nina", "Fl00d", "Sara", "Sandra", "Eva", "X-Dew", "Andrew", "Nick82", "jakub",
    "Roman", "LoneWalker", "Michal", "Error404", "Paul", "livingfree8", "Kuba", "Petr", "Jax4321", "Tom",
    "Chris", "Stelios", "Attila", "Aaroon21", "Kacper", "Frank", "GuTzd", "Samuel", "Darth44", "Jack",
    "Jerry", "Dylanf3", "Jose", "runnerman1", "Carl", "Roger", "Terry", "atomic7732", "Noah", "Vijy",
    "Liam", "Hazel", "Gr8Flick", "Lily", "SinRostro", "Redwild10", "Alexei", "Chan1455", "catlover2",
    "Andrei", "Shadowkiller98", "Arkady", "Арсений", "Артём", "Артур", "Афанасий", "Богдан", "Борис",
    "Вадим", "Валентин", "Валерий", "Вениамин", "Виктор", "Виталий", "Владимир", "Владислав", "Всеволод",
    "Вячеслав", "Абрам", "Альберт", "Андрей", "Aarav", "Vivaan", "Aditya", "Vihaan", "Arjun", "Reyansh",
    "Raahithya", "Kabir", "Arush", "Rudra", "Ajay", "Warior135", "Rajesh", "DivinityV2", "Salman", "n0y0u",
    "Bodhi", "F0R1", "Rohan", "F0R1", "Infinity",
};
std::vector<AIPlayerData> MultiPlayerGame::TempNamesList;
int MultiPlayerGame::NO_AI_CAR = 2;
bool MultiPlayerGame::isSinglePlayer = false;
bool MultiPlayerGame::isLastManStandingMode = false;
bool MultiPlayerGame::isTimeTrial = false;
std::string MultiPlayerGame::PLAYER_LOADING = "loadingPlayer";
std::string MultiPlayerGame::PLAYER_LEVEL = "playerlevel";
std::string MultiPlayerGame::PLAYER_SKIN = "playerSkinid";

void MultiPlayerGame::setAIData() {
  // A non-empty roster doubles as the "already built" mark, so emptying the list makes the next
  // call draw new bots and a new bot count.
  if (!TempNamesList.empty()) return;
  NO_AI_CAR = Random::Range(2, 4);
  // The draws below erase from this copy, which keeps AI_NamesList whole for getDefaultPlayerName.
  std::vector<std::string> names = AI_NamesList;
  // Without a controller or without its country data, rivals is null and all ten entries come from
  // the random branch.
  RivalCountryData* rivals = RivalsCountryController::Instance ? RivalsCountryController::Instance->countryData.get()
                                                               : nullptr;
  for (int j = 0; j < kRosterSize; ++j) {
    AIPlayerData bot;
    // With three rival codes, entries 0 to 2 are rivals and 3 to 9 are random. With twelve codes,
    // the last two go unused because the loop ends at ten.
    if (rivals && j < static_cast<int>(rivals->rivalsCountryCodes.size())) {
      bot.aiCountry = rivals->rivalsCountryCodes[static_cast<size_t>(j)];
      bot.aiName = rivals->GetRandomBotName(bot.aiCountry);
      bot.isRival = true;
      Debug::Log("RV " + bot.aiCountry + " Name " + bot.aiName);
    } else {
      bot.aiCountry = CountriesFlags::GetRandomCountryName();
      // Rival names do not pass through this pool, so a draw here takes no account of them.
      bot.aiName = getRandomeName(names);
    }
    TempNamesList.push_back(std::move(bot));
  }
}

std::string MultiPlayerGame::getRandomeName(std::vector<std::string>& playersNamesList) {
  // An empty pool yields an empty name. Ten draws from the 201 built-in names cannot get that far.
  if (playersNamesList.empty()) return {};
  // The name is copied, not referenced, because the erase below would invalidate a reference into
  // the list.
  std::string name = playersNamesList[static_cast<size_t>(Random::Range(0, static_cast<int>(playersNamesList.size())))];
  // The search always succeeds, since the name was just read from this list. For a name that
  // occurs twice, such as "Noah", one entry goes and the other can still be drawn.
  playersNamesList.erase(std::find(playersNamesList.begin(), playersNamesList.end(), name));
  return name;
}

std::string MultiPlayerGame::getDefaultPlayerName() {
  // AI_NamesList must hold at least one name here, because the drawn index is used without an
  // empty check.
  std::string name = AI_NamesList[static_cast<size_t>(Random::Range(0, static_cast<int>(AI_NamesList.size())))];
  Debug::Log("Na " + name);
  return name;
}

std::string MultiPlayerGame::getPlayerName() {
  PlayerDataController* store = PlayerDataController::Instance;
  // A profile whose name was never set gives the same empty string as a missing store, so callers
  // cannot tell the two apart.
  return store ? store->playerData.playerName.value_or("") : std::string();
}

Color MultiPlayerGame::GetColor(int colorChoice) {
  switch (colorChoice) {
    case 0: return Color::red();
    case 1: return Color::green();
    case 2: return Color::blue();
    case 3: return Color::yellow();
    case 4: return Color::cyan();
    case 5: return Color::grey();
    case 6: return Color::magenta();
    case 7: return Color::white();
    default: return Color::black();
  }
}

bool MultiPlayerGame::IsInternetConnection() { return MConstants::IsInternetConnection(); }

}  // namespace wv
