#include "tools/explore/Journey.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "app/content/Daily.h"
#include "app/content/Solver.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::explore {

namespace {

using json = nlohmann::json;
using levels::Lot;
using levels::Play;
using levels::Rules;

constexpr int kPerPage = 12;   // levels on a page of the map
constexpr int kShipped = 100;  // levels in content/levels
constexpr int kLevelSceneBase = 1000;
constexpr int kDailyScene = 2;
constexpr int kMaxTapsPerTry = 400;  // a level takes far fewer: more is a loop of the player's

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

int Int(const json& j, const char* key, int fallback = 0) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// "MM:SS" as seconds, or -1.
long long Countdown(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || text.size() != colon + 3) return -1;
  return std::atoll(text.substr(0, colon).c_str()) * 60 + std::atoll(text.substr(colon + 1).c_str());
}

// One shipped level as the player's head holds it: the lot and a winning order from the start.
struct Known {
  Lot lot;
  std::vector<int> win;
  bool ok = false;
};

// Thrown to end the journey at its first finding.
struct Found {
  Finding f;
};

class Player {
 public:
  Player(std::uint32_t seed, JourneyConfig& config, JourneyReport& report)
      : config_(config), report_(report), rng_(seed * 747796405u + 2891336453u) {
    args_ = Overlay(JourneyOptions(seed, config.profile), config.force);
    online_ = std::find(args_.begin(), args_.end(), "--offline") == args_.end();
    for (std::size_t i = 0; i + 1 < args_.size(); ++i)
      if (args_[i] == "--ads") house_ = args_[i + 1] == "house";
    // The device's local time, moved only by the journey's clock lines.
    int y = 2025, mo = 1, d = 1, h = 12, mi = 0, se = 0;
    for (std::size_t i = 0; i + 1 < args_.size(); ++i)
      if (args_[i] == "--clock") std::sscanf(args_[i + 1].c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se);
    local_ = static_cast<long long>(levels::DaysFromCivil({y, mo, d})) * 86400 + h * 3600 + mi * 60 + se;
    game_ = std::make_unique<CheckedGame>(args_, config.content, config.skip);
    if (trace_) {
      std::string options;
      for (const auto& a : args_) options += " " + (a.find(' ') == std::string::npos ? a : "\"" + a + "\"");
      std::fprintf(stderr, "journey: # options:%s\n", options.c_str());
    }
  }

  void Run() {
    start_ = Cpu();
    Do({"wait 2"});
    if (!config_.plant.empty()) Do(config_.plant);
    coins_ = Pref("Coin");
    while (report_.levelsWon < config_.levels) {
      if (config_.cpu > 0 && Cpu() - start_ > config_.cpu) {
        report_.stoppedEarly = true;
        break;
      }
      Between();
      ToLevel();
      PlayLevel();
    }
  }

 private:
  // ---- the game, through the checked simulator

  void Do(std::vector<std::string> lines, bool escape = false) {
    if (trace_)
      for (const auto& l : lines) std::fprintf(stderr, "journey: %s\n", l.c_str());
    for (const auto& l : lines)
      if (l.rfind("clock ", 0) == 0) local_ += std::atoll(l.c_str() + 6 + (l[6] == '+'));
    Action a{std::move(lines), escape};
    ++report_.moves;
    const int loads = Int(Reach(), "sceneLoads");
    const double before = Cpu();
    if (auto f = game_->Do(a)) throw Found{*f};
    // The slowest load of each level: the move that built its scene.
    if (Int(Reach(), "sceneLoads") != loads) {
      // The day's level is made for the date it is loaded on, and its win counts for that date.
      if (Int(State(), "scene") == kDailyScene) dailyDay_ = static_cast<long>(local_ / 86400 - (local_ % 86400 < 0));
      double& slowest = loadSeconds_[Int(State(), "levelIndex")];
      slowest = std::max(slowest, Cpu() - before);
    }
  }

 public:
  // No level loads far slower than the others: the slowest against the median of the rest.
  void CheckLoads() {
    std::vector<std::pair<double, int>> byTime;
    for (const auto& [index, t] : loadSeconds_)
      if (index >= 0) byTime.push_back({t, index});
    if (byTime.size() < 10) return;
    std::sort(byTime.begin(), byTime.end());
    const double median = byTime[byTime.size() / 2].first;
    report_.slowestLoad = byTime.back().first;
    report_.slowestLevel = byTime.back().second < kShipped ? byTime.back().second + 1 : 0;
    report_.medianLoad = median;
    if (byTime.back().first > 0.25 && byTime.back().first > 20 * median)
      Fail("slow-load", "level index " + std::to_string(byTime.back().second) + " took " +
                            std::to_string(byTime.back().first) + " s of CPU to load, the median level " +
                            std::to_string(median) + " s");
  }

 private:
  [[noreturn]] void Fail(const std::string& check, const std::string& detail) {
    // The walk so far, as a finding of the journey's own: the explorer's replay shows it again.
    throw Found{
        game_->Here(check, detail + " (\"Level no\" " + std::to_string(Pref("Level no")) + ", " + Shown() + ")")};
  }
  const json& State() const { return game_->State(); }
  const json& Reach() const { return game_->Reach(); }
  int Pref(const char* key) const { return Int(State()["prefs"], key); }
  std::string Text(const std::string& name) const {
    const json& t = State()["texts"];
    return t.contains(name) && t[name].is_string() ? t[name].get<std::string>() : "";
  }
  bool Visible(const std::string& name) const {
    const json& v = State()["visible"];
    return std::find(v.begin(), v.end(), name) != v.end();
  }
  bool Clickable(const std::string& name) const {
    for (const auto& b : State()["buttons"])
      if (b["name"] == name && b["clickable"].get<bool>()) return true;
    return false;
  }
  std::string Shown() const {
    std::string s;
    for (const auto& v : State()["visible"]) {
      const std::string n = v.get<std::string>();
      if (n.find("Panel") != std::string::npos || n.find("Screen") != std::string::npos)
        s += (s.empty() ? "" : " ") + n;
    }
    return s.empty() ? "no panel" : "shown: " + s;
  }
  void Click(const std::string& name, const char* settle = "idle 60") {
    if (!Clickable(name)) Fail("journey-blocked", name + " cannot be clicked");
    Do({"click " + name, settle});
  }
  // Watches the video a button plays: the house video to its end, then closed where it stays
  // (a life reloads the level, and the video goes with it), another as it comes.
  void Video(const std::string& button, const char* settle, bool staysOpen) {
    if (!Clickable(button)) Fail("journey-blocked", button + " cannot be clicked");
    if (!house_) return Do({"click " + button, settle});
    Do({"click " + button, "wait 1"});
    if (!Clickable("Close")) return;  // turned away: the button says why
    // A video that started and played to its end pays: the doubled coins, or the life.
    if (staysOpen) {
      Do({"wait 15", "click Close", "wait 1", "idle 60"});
      if (!Clickable("countinuButton"))
        Fail("video-unpaid", "a video from " + button + " started, ran its 15 s and the doubled reward is not there");
    } else {
      Do({"wait 15", "idle 60"});
      if (Pref("CurrentLives") < 1)
        Fail("video-unpaid", "a video from " + button + " started, ran its 15 s and no life came");
    }
  }
  // A house interstitial over the game: closed once its button works.
  bool CloseAd() {
    if (!house_ || !Clickable("Close")) return false;
    Do({"wait 5", "click Close", "idle 60"});
    return true;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  std::uint32_t Below(std::uint32_t n) { return n ? rng_() % n : 0; }
  void Log(const std::string& line) { config_.log.push_back(line); }

  // Starts the level over at the cost of a life: the restart panel asks first.
  void Restart() {
    if (Clickable("restartButton")) Click("restartButton");
    for (int step = 0; step < 6; ++step) {
      if (Clickable("tryagainbtnrestar_p")) {
        Click("tryagainbtnrestar_p");
        ++report_.retries;
        return;
      }
      if (Clickable("giveupbtnrestart_p")) Click("giveupbtnrestart_p");
      else Do({"wait 1", "idle 60"});
    }
    Fail("journey-blocked", "the restart panel offers no way to try again");
  }

  // ---- between levels: relaunches with the clock moved, the network, the daily level

  void Between() {
    // Closed for a while and opened again: minutes, days, the clock set back (a trip across time
    // zones, a phone's clock put right).
    if (Chance(0.12)) {
      static const long long moves[] = {90, 600, 1800, 7200, 86400, 259200, -3600, -600, -90000, 2592000};
      const long long by = moves[Below(10)];
      Relaunch(by);
    }
    if (config_.profile.online && Chance(0.05)) {
      online_ = !online_;
      if (!online_) ++report_.offline;
      Do({online_ ? "online on" : "online off"}, true);
    }
  }

  // The coins a reward brings: a balance at the top of the int range takes what room it has.
  void Earn(int reward) { coins_ = static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(coins_) + reward)); }

  void Relaunch(long long by) {
    int level = Pref("Level no"), coins = Pref("Coin"), streak = Pref("Daily streak");
    int lives = Pref("CurrentLives");
    std::vector<std::string> lines;
    // Some players edit saved progress by hand while the game is closed: a count past what the
    // game writes. It starts from the nearest value the game could have written.
    struct Edit {
      const char* key;
      int low, high, held;
    };
    std::optional<Edit> edit;
    if (config_.junk && Chance(0.3)) {
      static const struct {
        const char* key;
        int low, high;
        int values[3];
      } kJunk[] = {{"Coin", 0, INT_MAX, {-1, INT_MIN, INT_MAX}},
                   {"CurrentLives", 0, 5, {-1, INT_MIN, 99}},
                   {"Reverse Moves", 0, INT_MAX, {-5, INT_MAX, 0}},
                   {"TSlot", 0, INT_MAX, {INT_MIN, INT_MAX, 0}},
                   {"PSlot", 0, INT_MAX, {-1, INT_MAX, 0}},
                   {"Daily streak", INT_MIN, INT_MAX, {-3, INT_MAX, 0}}};  // kept as saved, read as a day or more
      const auto& j = kJunk[Below(std::size(kJunk))];
      const int v = j.values[Below(3)];
      edit = Edit{j.key, j.low, j.high, std::clamp(v, j.low, j.high)};
      lines.push_back(std::string("set ") + j.key + " " + std::to_string(v));
      if (edit->key == std::string("Coin")) coins = edit->held;
      if (edit->key == std::string("Daily streak")) streak = edit->held;
      if (edit->key == std::string("CurrentLives")) lives = edit->held;
    }
    if (by) lines.push_back((by > 0 ? "clock +" : "clock ") + std::to_string(by));
    lines.push_back(Chance(0.2) ? "kill" : "relaunch");
    if (edit) lines.push_back("wait 2");  // read as the game scene starts, past the loading screen
    Do(lines, true);
    Do({"wait 2", "idle 60"});
    if (edit) {
      // Lives may come back on top of the edit, for the time since the last loss.
      const int now = Pref(edit->key);
      const bool lives = edit->key == std::string("CurrentLives");
      if (lives ? now < edit->held || now > edit->high : now != edit->held)
        Fail("edit-held", "\"" + std::string(edit->key) + "\" edited by hand to " + lines.front().substr(5 + std::strlen(edit->key)) +
                              " reads " + std::to_string(Pref(edit->key)) + " after a relaunch, not " +
                              std::to_string(edit->held));
      coins_ = Pref("Coin");  // the ledger goes on from the balance as edited
    }
    ++report_.relaunches;
    if (Pref("Level no") != level || Pref("Coin") != coins || Pref("Daily streak") != streak)
      Fail("progress-lost", "after a relaunch with the clock moved by " + std::to_string(by) + " s, \"Level no\" " +
                                std::to_string(Pref("Level no")) + " (was " + std::to_string(level) + "), \"Coin\" " +
                                std::to_string(Pref("Coin")) + " (was " + std::to_string(coins) + ")");
    if (Pref("CurrentLives") < lives)
      Fail("lives-lost", "after a relaunch with the clock moved by " + std::to_string(by) + " s, " +
                             std::to_string(Pref("CurrentLives")) + " lives, " + std::to_string(lives) + " before");
  }

  // ---- to the next level: from wherever the game is, as a player goes

  void ToLevel() {
    for (int tries = 0; tries < 12; ++tries) {
      if (CloseAd()) continue;
      if (Clickable("StartGame")) return;
      if (InPlay()) return;
      if (Visible("noLivePanel")) return;
      if (Reach()["failPanel"].get<bool>()) {
        AfterLoss();
        continue;
      }
      if (Visible("ConfirmPanel") && Clickable("Play")) {
        Click("Play");
        continue;
      }
      if (Visible("LevelSelectScreen") && Clickable("MapBackButton")) {
        PickOnMap();
        continue;
      }
      if (Clickable("PlayButton")) {
        MaybeDaily();
        if (Clickable("StartGame") || InPlay()) return;
        Click("PlayButton");
        CheckMapPage();
        continue;
      }
      if (Clickable("countinuButton")) {
        Click("countinuButton");
        continue;
      }
      if (Clickable("notNowButton")) {
        Click("notNowButton");
        continue;
      }
      Do({"wait 1", "idle 60"});
    }
    Fail("journey-blocked", "no way to a level: neither the menu's Play, the map, nor a level's start");
  }

  // A level's lot takes taps: no panel over it (a tutorial may hold the restart button meanwhile).
  bool InPlay() const {
    return Int(Reach(), "level") >= 0 && Reach()["isTouch"].get<bool>() && !Reach()["winPanel"].get<bool>() &&
           !Reach()["failPanel"].get<bool>() && !Visible("noLivePanel") && !Clickable("StartGame") &&
           (Clickable("restartButton") || Clickable("_pauseButton"));
  }

  // The map opens on the page of the level reached (the last page past it).
  void CheckMapPage() {
    const int reached = std::max(1, Pref("Level no"));
    const int pages = (kShipped + kPerPage - 1) / kPerPage;
    const int want = std::min(pages, (reached - 1) / kPerPage + 1);
    if (!Visible("Map page " + std::to_string(want)))
      Fail("map-page", "the map opens on another page than " + std::to_string(want) + " for \"Level no\" " +
                           std::to_string(reached));
  }

  void PickOnMap() {
    // The next level to win; past the shipped ones, any of them (the player picks the last).
    const int reached = Pref("Level no");
    const int n = std::min(reached, kShipped);
    const std::string page = "Map page " + std::to_string((n - 1) / kPerPage + 1);
    for (int turns = 0; !Visible(page) && Clickable("PreviousPage") && turns < 10; ++turns) Click("PreviousPage");
    for (int turns = 0; !Visible(page) && Clickable("NextPage") && turns < 10; ++turns) Click("NextPage");
    if (!Visible(page)) Fail("map-page", "no way to " + page + " on the map");
    // The chapter's name stands at its first level, the boss at its last.
    const int first = (n - 1) / 10 * 10 + 1;
    if (first > (n - 1) / kPerPage * kPerPage && !Visible("Chapter " + std::to_string(first)))
      Fail("map-chapter", "the chapter mark of level " + std::to_string(first) + " is not on " + page);
    Click("LevelButton " + std::to_string(n));
    // The confirmation asks for the level clicked.
    const std::string title = Text("Confirm title"), number = " " + std::to_string(n) + " ";
    if (title.find(number) == std::string::npos)
      Fail("confirm-title", "LevelButton " + std::to_string(n) + " asks \"" + title + "\"");
  }

  // The day's level from the menu, once a day or so; its streak counts days in a row.
  void MaybeDaily() {
    if (Pref("Level no") < 4 || !Clickable("DailyButton") || !Chance(0.35)) return;
    Click("DailyButton");
  }

  // ---- one level, every try of it until it is won

  void PlayLevel() {
    if (!Clickable("StartGame") && !InPlay() && !Visible("noLivePanel")) return;  // ToLevel will go on
    const int scene = Int(State(), "scene");
    const bool daily = scene == kDailyScene;
    const int chosen = scene > kLevelSceneBase ? scene - kLevelSceneBase : 0;
    const int levelNo = Pref("Level no");
    // The level bar: the map's choice, else the level reached; the day's level says so.
    const std::string bar = Text("levelText");
    if (!daily && !bar.empty() && bar != std::to_string(chosen ? chosen : levelNo))
      Fail("level-shown", "the level bar shows " + bar + " for " +
                              (chosen ? "level " + std::to_string(chosen) + " chosen on the map"
                                      : "\"Level no\" " + std::to_string(levelNo)));
    const int index = Int(State(), "levelIndex");
    int tries = 0;
    for (;;) {
      if (++tries > 60) Fail("journey-blocked", "60 tries of one level without a win");
      if (Visible("noLivePanel")) OutOfLives();
      if (Clickable("StartGame")) Click("StartGame");
      if (!InPlay()) {
        ToLevel();
        if (!InPlay() && !Clickable("StartGame")) continue;
        if (Clickable("StartGame")) Click("StartGame");
      }
      // A relaunch on the way (lives waited out while closed) may have led to another level.
      if (Int(State(), "scene") != scene || Int(State(), "levelIndex") != index) return;
      const int before = Pref("Coin");
      if (coins_ != before)
        Fail("coins-ledger", "\"Coin\" is " + std::to_string(before) + " where the rewards and prices so far make " +
                                 std::to_string(coins_));
      const int outcome = Try(index, daily);
      if (trace_) std::fprintf(stderr, "journey: try %d of level index %d: %d\n", tries, index, outcome);
      if (outcome == 1) {
        Won(daily, chosen, levelNo);
        return;
      }
      if (outcome == 2) AfterLoss();
    }
  }

  // The player's head: the level's lot and the solver's order.
  Known* Head(int index) {
    if (index < 0 || index >= kShipped) return nullptr;
    auto& k = known_[index];
    if (!k) {
      k = std::make_unique<Known>();
      char name[32];
      std::snprintf(name, sizeof name, "%02d.json", index + 1);
      const levels::Checked c = levels::CheckFile(config_.content + "/levels/" + name, config_.content);
      if (c.ok()) {
        k->lot = c.model;
        const levels::SolveResult r = levels::Solve(k->lot, levels::Budget{20.0, 5'000'000});
        k->ok = r.verdict == levels::Verdict::Won;
        k->win = r.order;
      }
    }
    return k->ok ? k.get() : nullptr;
  }

  // A win from here by the player's reckoning: the order, empty for none or unknown.
  std::vector<int> Solve(const Lot& lot, const Play& from, bool& none) {
    levels::Solver s(lot);
    s.Reset(from);
    const levels::Verdict v = s.Run(levels::Budget{2.0, 300'000});
    none = v == levels::Verdict::NoWin;
    return v == levels::Verdict::Won ? s.Result().order : std::vector<int>{};
  }

  std::map<std::string, int> CarIndex(const Lot& lot) {
    std::map<std::string, int> m;
    for (std::size_t i = 0; i < lot.cars.size(); ++i) m[lot.cars[i].id] = static_cast<int>(i);
    return m;
  }

  // The game's cars that stand in the lot (or wait in a queue) agree with the player's reckoning.
  bool Agrees(const Play& play, const std::map<std::string, int>& ids, std::string& why) {
    for (const auto& c : State()["cars"]) {
      const auto it = ids.find(c["id"].get<std::string>());
      if (it == ids.end()) continue;
      const std::string st = c["state"].get<std::string>();
      const bool standing = st == "lot" || st == "queued";
      const bool gone = (play.gone[static_cast<std::size_t>(it->second >> 6)] >> (it->second & 63)) & 1u;
      if (standing == gone) {
        why = it->first + " is " + st + " in the game, " + (gone ? "gone" : "standing") + " by the rules";
        return false;
      }
    }
    return true;
  }

  // A car a casual player taps: one a waiting passenger wants, or any in reach.
  std::string CasualTap() {
    std::vector<std::string> wanted, any;
    std::map<std::string, const json*> st;
    for (const auto& c : State()["cars"]) st[c["id"].get<std::string>()] = &c;
    for (const auto& c : Reach()["cars"]) {
      if (!c["reachable"].get<bool>() || c["state"] != "lot") continue;
      const std::string id = c["id"].get<std::string>();
      const json& s = *st[id];
      if (s["blocked"].get<bool>()) continue;  // a car just shaken takes a tap again in a moment
      any.push_back(id);
      for (const auto& u : Reach()["front"])
        if (u["color"] == s["color"] && u["reserve"] == s["reserve"]) {
          wanted.push_back(id);
          break;
        }
    }
    if (!wanted.empty() && Chance(0.7)) return wanted[Below(static_cast<std::uint32_t>(wanted.size()))];
    if (any.empty()) return "";
    return any[Below(static_cast<std::uint32_t>(any.size()))];
  }

  bool Touchable(const std::string& id) {
    for (const auto& c : State()["cars"])
      if (c["id"] == id) return c["touchable"].get<bool>();
    return false;
  }

  bool Reachable(const std::string& id) {
    for (const auto& c : Reach()["cars"])
      if (c["id"] == id) return c["reachable"].get<bool>() && c["state"] == "lot";
    return false;
  }

  // Asks the hint; the car it names, "" when it says no way to win is left, nullopt otherwise.
  std::optional<std::string> Hint() {
    if (!Clickable("hintButton")) return std::nullopt;
    const int coins = Pref("Coin");
    Click("hintButton", "wait 0.5");
    for (int i = 0; i < 40; ++i) {
      const json& h = State()["hint"];
      const std::string s = h.is_object() ? h["state"].get<std::string>() : "";
      if (s == "shown" && !h["car"].get<std::string>().empty()) {
        ++report_.hints;
        coins_ -= coins - Pref("Coin");  // the explorer's checks hold the price to the label
        return h["car"].get<std::string>();
      }
      if (s == "no way to win") return std::string();
      if (s == "idle" || s == "gave up") break;
      Do({"wait 0.5"});
    }
    coins_ -= coins - Pref("Coin");
    return std::nullopt;
  }

  // One try: 1 won, 2 lost, 0 left (a restart from the no-win question, lives gone).
  int Try(int index, bool daily) {
    const Known* head = daily || revived_ ? nullptr : Head(index);
    revived_ = false;
    Lot lot = head ? head->lot : Lot{};
    std::unique_ptr<Rules> rules = head ? std::make_unique<Rules>(lot) : nullptr;
    Play play = rules ? rules->Start() : Play{};
    std::vector<int> order = head ? head->win : std::vector<int>{};
    std::size_t next = 0;
    bool reckoned = head != nullptr;  // the player's reckoning follows the game
    std::vector<Play> undo;           // positions before each car that parked
    const auto ids = head ? CarIndex(lot) : std::map<std::string, int>{};
    // The undo sends the last parked car back to the lot. A black car it freed on its way out
    // stays free in the game, while the rules would hold it again: the reckoning stops there.
    auto gone = [](const Play& p, int car) {
      return ((p.gone[static_cast<std::size_t>(car >> 6)] >> (car & 63)) & 1u) != 0;
    };
    auto takeBack = [&] {
      const Play was = play;
      play = undo.back();
      undo.pop_back();
      for (std::size_t i = 0; i < lot.cars.size(); ++i) {
        const int by = lot.cars[i].releaser;
        if (by >= 0 && !gone(play, static_cast<int>(i)) && gone(was, by) && !gone(play, by)) reckoned = false;
      }
    };
    for (int taps = 0; taps < kMaxTapsPerTry; ++taps) {
      if (Reach()["winPanel"].get<bool>() || Visible("levelCompletePanel")) return 1;
      if (Reach()["failPanel"].get<bool>()) return 2;
      if (!InPlay()) {
        if (!CloseAd()) Do({"wait 1", "idle 60"});
        if (Reach()["winPanel"].get<bool>()) return 1;
        if (Reach()["failPanel"].get<bool>()) return 2;
        if (!InPlay()) return 0;
      }
      // Now and then the player leaves mid-level: the phone rings (in the background a while),
      // the game is closed or killed and opened later, or the home button.
      if (taps > 1 && Chance(0.01)) {
        const std::uint32_t how = Below(3);
        if (how == 0) {
          static const long long away[] = {5, 300, 7200};
          Do({"pause", "clock +" + std::to_string(away[Below(3)]), "resume", "wait 0.5", "idle 60"});
          ++report_.pauses;
        } else if (how == 1) {
          Relaunch(Chance(0.5) ? 600 : 86400);
          return 0;
        } else if (Clickable("_homeButton")) {
          Click("_homeButton");
          ++report_.homes;
          return 0;
        }
      }
      // Some give a level up after a few taps and start it over (and so run out of lives); playing
      // by eye, everyone does after long enough (a lot where no car can go waits for that).
      if (((taps > 2 && Chance(config_.profile.restarts / 8)) || (!reckoned && taps >= 200)) &&
          Clickable("restartButton")) {
        Restart();
        return 0;
      }
      std::string car;
      bool mistake = false;
      if (reckoned && next < order.size() && !Chance(config_.profile.mistakes)) {
        car = lot.cars[static_cast<std::size_t>(order[next])].id;
      } else if (!reckoned && config_.profile.boosters && Chance(0.5)) {
        auto h = Hint();
        if (h && !h->empty()) car = *h;
        else if (h) {  // no way to win left: start over, as the question offers
          if (Clickable("hintRestartButton")) {
            Click("hintRestartButton");
            Restart();
            return 0;
          }
        }
      }
      if (car.empty() || !Reachable(car)) {
        car = CasualTap();
        mistake = true;
      }
      if (car.empty()) {
        Do({"wait 1", "idle 60"});
        continue;
      }
      // A car just shaken by a bounce takes no press for a moment: the player taps again.
      for (int wait = 0; wait < 8 && !Touchable(car); ++wait) Do({"wait 0.25"});
      const Play before = play;
      Do({"tap " + car, "idle 60"});
      ++report_.taps;
      report_.mistakes += mistake;
      if (!reckoned) continue;
      const int c = ids.at(car);
      if (rules->CanLeave(play, c)) rules->Leave(play, c);
      std::string why;
      if (!Agrees(play, ids, why)) Fail("unlike-the-rules", "after tap " + car + ": " + why);
      if (play.parkedCount > before.parkedCount) undo.push_back(before);
      const levels::Outcome o = rules->Judge(play);
      if (o == levels::Outcome::Won) {
        Do({"wait 4", "idle 60"});
        if (!Reach()["winPanel"].get<bool>())
          Fail("won-not-shown", "every passenger has boarded by the rules and no win panel shows");
        return 1;
      }
      if (o == levels::Outcome::Lost) {
        Do({"wait 2", "idle 60"});
        if (!Reach()["failPanel"].get<bool>())
          Fail("lost-not-shown", "the lot is full with nobody to board by the rules and no fail panel shows");
        return 2;
      }
      if (o == levels::Outcome::Stuck) {  // room left and no car can go: only a start over helps
        Restart();
        return 0;
      }
      if (next < order.size() && order[next] == c) {
        ++next;
        continue;
      }
      // A mistake: is a win still there?
      bool none = false;
      order = Solve(lot, play, none);
      next = 0;
      if (!order.empty()) continue;
      if (!none) {  // too deep to reckon: play on by eye and the hint
        reckoned = false;
        continue;
      }
      if (!config_.profile.boosters) continue;  // plays on until the lot is full
      // Stuck: the hint should say so; then the undo, else an extra spot, else a restart.
      if (Chance(0.3)) {
        auto h = Hint();
        if (h && !h->empty())
          Fail("hint-unlike-solver", "the hint names " + *h + " where no order wins from the lot by the solver");
        if (h && Clickable("hintUndoButton") && !undo.empty()) {
          Click("hintUndoButton");
          ++report_.undos;
          takeBack();
        } else if (h && Clickable("hintRestartButton")) {
          Click("hintRestartButton");
          Restart();
          return 0;
        }
      } else if (!undo.empty() && Pref("Reverse Moves") <= 0 && Pref("Coin") >= 100 && Clickable("plusIcon") &&
                 Chance(0.5)) {
        // Out of undo moves: a pack from the shop, at the price on it, then the undo.
        Click("plusIcon");
        const int coins = Pref("Coin"), moves = Pref("Reverse Moves");
        if (Clickable("AddReverseMoves 1")) {
          const std::string label = Text("AddReverseMoves 1 label");
          Click("AddReverseMoves 1");
          coins_ -= coins - Pref("Coin");
          ++report_.packs;
          if (Pref("Reverse Moves") != moves + 1)
            Fail("undo-pack", "\"" + label + "\" left \"Reverse Moves\" at " + std::to_string(Pref("Reverse Moves")));
        }
        if (Clickable("Continu")) Click("Continu");
        if (Pref("Reverse Moves") > 0 && Clickable("reverseButton")) {
          Click("reverseButton");
          ++report_.undos;
          takeBack();
        }
      } else if (!undo.empty() && Pref("Reverse Moves") > 0 && Clickable("reverseButton")) {
        Click("reverseButton");
        ++report_.undos;
        takeBack();
      } else if (Pref("TSlot") > 0 && Clickable("tParkingButton")) {
        Click("tParkingButton");
        ++report_.spots;
        ++lot.points;
        rules = std::make_unique<Rules>(lot);
      } else if (Pref("PSlot") > 0 && Clickable("pParkingButton")) {
        // A spot for good: this level and every later one has it.
        Click("pParkingButton");
        ++report_.spots;
        ++lot.points;
        rules = std::make_unique<Rules>(lot);
      }
      // The undo sends back the car that parked last; the player may have lost count of which.
      if (!reckoned || !Agrees(play, ids, why)) {
        reckoned = false;
        continue;
      }
      order = Solve(lot, play, none);
      next = 0;
      if (order.empty() && !none) reckoned = false;
    }
    Fail("journey-blocked", "a try of " + std::to_string(kMaxTapsPerTry) + " taps neither won nor lost");
  }

  void Won(bool daily, int chosen, int levelNo) {
    const int reward = std::atoi(Text("levelCompleteCoinText").c_str());
    // The win names the level played.
    const std::string name = Text("levelCompleteNameText"), number = std::to_string(chosen ? chosen : levelNo);
    if (!daily && (name.size() < number.size() || name.compare(name.size() - number.size(), number.size(), number) ||
                   (name.size() > number.size() &&
                    std::isdigit(static_cast<unsigned char>(name[name.size() - number.size() - 1])))))
      Fail("win-name", "the win of level " + number + " says \"" + name + "\"");
    const int lastWon = Pref("Daily last won"), streak = Pref("Daily streak");
    Do({"wait 2", "idle 60"});
    bool doubled = false;
    if (config_.profile.doubles && online_ && Clickable("doubleCoinButton") && Chance(0.6)) {
      Video("doubleCoinButton", "wait 8", true);
      Do({"idle 60"});
      if (Clickable("countinuButton")) {
        doubled = true;
        ++report_.doubled;
        Earn(2 * reward);
        Do({"wait 1.5", "idle 60"});
        if (Pref("Coin") != coins_)
          Fail("coins-ledger", "after the doubled reward of " + std::to_string(2 * reward) + " \"Coin\" is " +
                                   std::to_string(Pref("Coin")) + ", the journey counts " + std::to_string(coins_));
        Click("countinuButton");
      }
    }
    if (!doubled) {
      for (int i = 0; i < 10 && !Clickable("notNowButton"); ++i)
        if (!CloseAd()) Do({"wait 1", "idle 60"});
      if (Clickable("countinuButton") && !Clickable("notNowButton")) {  // a video that paid after all
        Earn(2 * reward);
        Click("countinuButton");
      } else {
        Earn(reward);
        Click("notNowButton", "wait 1.5");
        Do({"idle 60"});
      }
    }
    if (daily) {
      // The streak counts days in a row: one more after the win of the day before the level's date,
      // the same after a win on that date, else it starts again at one.
      const long day = dailyDay_;
      const int today = levels::CivilFromDays(day).Number(), yesterday = levels::CivilFromDays(day - 1).Number();
      // (A streak edited below a day counts as one; it stops growing at the top of the range.)
      const int ran = std::max(1, streak);
      const int want = lastWon == yesterday ? (ran == INT_MAX ? ran : ran + 1) : lastWon == today ? streak : 1;
      if (Pref("Daily last won") != today || Pref("Daily streak") != want)
        Fail("daily-streak", "the daily level of " + std::to_string(today) + " won" + " after a last win on " +
                                 std::to_string(lastWon) + " with a streak of " + std::to_string(streak) +
                                 " leaves \"Daily last won\" " + std::to_string(Pref("Daily last won")) +
                                 " and \"Daily streak\" " + std::to_string(Pref("Daily streak")) + ", not " +
                                 std::to_string(want));
      ++report_.dailyWon;
      Log("daily won, streak " + std::to_string(Pref("Daily streak")));
      return;
    }
    const int now = Pref("Level no");
    if (!chosen || chosen == levelNo) {
      if (now != levelNo + 1)
        Fail("level-no", "winning level " + std::to_string(levelNo) + " left \"Level no\" at " + std::to_string(now));
      ++report_.levelsWon;
    }
    Log("level " + std::to_string(chosen ? chosen : levelNo) + " won (" + std::to_string(reward) + " coins" +
        (doubled ? ", doubled" : "") + "), coins " + std::to_string(Pref("Coin")) + ", lives " +
        std::to_string(Pref("CurrentLives")));
  }

  void AfterLoss() {
    ++report_.losses;
    const int coins = Pref("Coin");
    const std::string label = Text("ReviveLevel label");
    if (config_.profile.revives && coins >= 200 && Clickable("ReviveLevel") && Chance(0.7)) {
      Click("ReviveLevel", "wait 1");
      Do({"idle 60"});
      ++report_.revives;
      coins_ -= coins - Pref("Coin");
      // Play goes on from the lot the revive leaves, by eye and the hint.
      if (!Reach()["failPanel"].get<bool>()) {
        revived_ = true;
        return;
      }
    }
    // Try again at the cost of a life; giving up first asks whether to.
    for (int step = 0; step < 6; ++step) {
      for (const char* b : {"tryagainButton", "tryagainbtn"})
        if (Clickable(b)) {
          Click(b);
          ++report_.retries;
          return;
        }
      if (Clickable("giveupbtn")) Click("giveupbtn");
      else Do({"wait 1", "idle 60"});
    }
    Fail("journey-blocked", "the fail panel offers neither a revive, a retry nor a way home");
  }

  void OutOfLives() {
    ++report_.outOfLives;
    const long long shown = Countdown(Text("getLiveTimerText"));
    // Above one delay only while the clock stands before the last loss (set back): the life
    // comes when the clock catches up, as the countdown says.
    if (shown < 0) Fail("no-lives-countdown", "the out-of-lives panel shows \"" + Text("getLiveTimerText") + "\"");
    if (config_.profile.lifeAds && online_ && Chance(0.5)) {
      if (!Clickable("GetLifeThroughRewardedAd")) Do({"wait 3"});
      if (Clickable("GetLifeThroughRewardedAd")) {
        Video("GetLifeThroughRewardedAd", "wait 3", false);
        Do({"wait 3", "idle 60"});
        if (!Visible("noLivePanel")) {
          ++report_.lifeAds;
          return;
        }
      }
    }
    // Waits the countdown out: closed meanwhile, or with the game open.
    ++report_.lifeWaits;
    const long long left = Countdown(Text("getLiveTimerText"));
    if (Chance(0.4)) {
      Relaunch(left + 1);
      return;
    }
    Do({"clock +" + std::to_string(left - 1), "wait 1"});
    if (!Visible("noLivePanel")) Fail("life-early", "a life came with " + std::to_string(left) + " s still shown");
    Do({"clock +2", "wait 1", "idle 60"});
    if (Visible("noLivePanel") || Pref("CurrentLives") < 1)
      Fail("life-late", "the countdown of " + std::to_string(left) + " s ran out and no life came");
  }

  JourneyConfig& config_;
  JourneyReport& report_;
  std::mt19937 rng_;
  std::vector<std::string> args_;
  std::unique_ptr<CheckedGame> game_;
  std::map<int, std::unique_ptr<Known>> known_;
  std::map<int, double> loadSeconds_;
  double start_ = 0;
  long long local_ = 0;  // the device clock's local time, seconds since 1970-01-01
  long dailyDay_ = 0;    // the day the daily level in play was made for, days since 1970-01-01
  int coins_ = 0;        // the coins the journey has seen earned and paid
  const bool trace_ = std::getenv("ZV_JOURNEY_TRACE") != nullptr;
  bool online_ = true, revived_ = false;
  bool house_ = false;  // the window build's own ads: a video plays 15 s and closes with its Close button
};

}  // namespace

bool ProfileNamed(const std::string& name, Profile& out) {
  if (name == "good") out = Profile{"good", 0.06, true, true, true, true, true, 0.05};
  else if (name == "poor") out = Profile{"poor", 0.3, true, false, false, true, true, 0.5};
  else if (name == "offline") out = Profile{"offline", 0.12, false, false, true, true, false, 0.2};
  else return false;
  return true;
}

std::vector<std::string> JourneyOptions(std::uint32_t seed, const Profile& profile) {
  std::mt19937 rng(seed * 2654435761u + 77u);
  std::vector<std::string> args;
  if (!profile.online) {
    args = {"--offline", "--ads", "noinit"};
  } else {
    static const char* ads[] = {"fill", "fill", "late:12", "nofill", "early"};
    args = {"--online", "--ads", ads[rng() % 5]};
  }
  static const char* an[] = {"ok", "fail", "late:6"};
  args.insert(args.end(), {"--analytics", an[rng() % 3], "--seed", std::to_string(seed)});
  // Players live in every time zone: the day (and the daily level) turns at their midnight.
  static const char* zones[] = {"+00:00", "+00:00", "-08:00", "+05:45", "+14:00", "-11:00"};
  args.insert(args.end(), {"--utc-offset", zones[rng() % 6]});
  return args;
}

JourneyReport Journey(std::uint32_t seed, JourneyConfig& config) {
  JourneyReport report;
  const auto t0 = std::chrono::steady_clock::now();
  try {
    Player p(seed, config, report);
    p.Run();
    p.CheckLoads();
  } catch (const Found& f) {
    report.finding = f.f;
    report.finding->seed = seed;
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return report;
}

}  // namespace zorvane::explore
