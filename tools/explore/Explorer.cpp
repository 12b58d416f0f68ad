#include "tools/explore/Explorer.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cmath>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/sim/Simulator.h"

namespace zorvane::explore {

namespace {

using json = nlohmann::json;

// Waits the explorer adds for a slow screen, and the line before the tries of a dead end: marked
// by comments, so the script stays a plain simulator script.
constexpr const char* kSettling = "  # settling";
constexpr int kLevelSceneBase = 1000;  // the map loads level n as scene 1000 + n
constexpr const char* kProbeMark = "# dead end from here: none of the tries below moves the game on";

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

double Cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

int Int(const json& j, const char* key, int fallback = 0) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string Text(const json& texts, const std::string& name) {
  const auto it = texts.find(name);
  return it != texts.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The trailing whole number of a text ("Revive for 200", "2 for 200", "Day streak: 3"), or -1.
int LastNumber(const std::string& text) {
  std::size_t end = text.find_last_of("0123456789");
  if (end == std::string::npos) return -1;
  std::size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
  return std::atoi(text.substr(begin, end - begin + 1).c_str());
}

// "MM:SS" (minutes may run past two digits) as seconds, or -1.
long long Countdown(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || text.size() != colon + 3) return -1;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != colon && !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  return std::atoll(text.substr(0, colon).c_str()) * 60 + std::atoll(text.substr(colon + 1).c_str());
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// yyyymmdd of the day `days` after 1970-01-01.
int CivilNumber(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

// Unix seconds of a saved loss time (a 64-bit date: 100 ns ticks since year 1 in bits 0-61).
std::optional<long long> LossUnixSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end) return std::nullopt;
  const unsigned long long ticks = static_cast<unsigned long long>(v) & ((1ull << 62) - 1);
  return static_cast<long long>(ticks / 10000000ull) - 62135596800LL;
}

bool IsEscape(const std::string& line) {
  return line.rfind("relaunch", 0) == 0 || line.rfind("kill", 0) == 0 || line.rfind("online", 0) == 0;
}

struct Problem {
  std::string check, detail;
  bool lags = false;  // a slow screen may still put it right: look again after a second
};

// One run of the game with the checks, fed one move at a time.
class Runner {
 public:
  Runner(const std::vector<std::string>& args, const std::string& content, const std::set<std::string>& skip)
      : nullOut_(&nullBuffer_), skip_(skip) {
    std::string error;
    session_ = sim::Session::Open(args, content, nullOut_, error);
    if (!session_) throw std::runtime_error("cannot start the simulator: " + error);
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--set" && args[i + 1].rfind("Level no=", 0) == 0)
        maxWon_ = std::max(0, std::atoi(args[i + 1].c_str() + 9) - 1);
    sceneLevelNo_ = maxWon_ + 1;
    // The device clock the walk runs on: the simulator's start, moved only by clock lines.
    long long y = 2025, mo = 1, d = 1, h = 12, mi = 0, se = 0;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      if (args[i] == "--clock")
        std::sscanf(args[i + 1].c_str(), "%lld-%lld-%lld %lld:%lld:%lld", &y, &mo, &d, &h, &mi, &se);
      if (args[i] == "--utc-offset" && args[i + 1].size() == 6) {
        const int off =
            std::atoi(args[i + 1].substr(1, 2).c_str()) * 3600 + std::atoi(args[i + 1].substr(4, 2).c_str()) * 60;
        utcOffset_ = args[i + 1][0] == '-' ? -off : off;
      }
    }
    clockUtc_ = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 +
                se - utcOffset_;
    Refresh();
    Remember();
  }

  const std::vector<std::string>& Script() const { return script_; }
  const std::vector<Action>& Actions() const { return actions_; }
  const json& State() const { return state_; }
  const json& Reach() const { return reach_; }
  bool Refused() const { return refused_; }
  const std::string& Refusal() const { return refusal_; }

  // Runs a move and checks what follows; the first problem found.
  std::optional<Problem> Do(const Action& a) {
    actions_.push_back(a);
    script_.push_back("");
    for (const std::string& l : a.lines) Run(l);
    auto p = Check(a);
    if (p && Skipped(*p)) return std::nullopt;
    return p;
  }

  bool Skips(const std::string& check) const { return skip_.count(check) > 0; }
  // A skip entry CHECK@WORD leaves out only the findings of CHECK that mention WORD.
  bool Skipped(const Problem& p) const {
    if (skip_.count(p.check)) return true;
    for (const std::string& s : skip_) {
      const auto at = s.find('@');
      if (at != std::string::npos && s.compare(0, at, p.check) == 0 && at == p.check.size() &&
          p.detail.find(s.substr(at + 1)) != std::string::npos)
        return true;
    }
    return false;
  }

  // What counts as the game moving on: scenes, money, lives, progress, stocks, the lot.
  std::string Key() const {
    const json& p = state_["prefs"];
    std::ostringstream k;
    k << Int(reach_, "sceneLoads") << '|' << Int(p, "Coin") << '|' << Int(p, "CurrentLives") << '|'
      << Int(p, "Level no") << '|' << Int(p, "Reverse Moves") << '|' << Int(p, "TSlot") << '|' << Int(p, "PSlot") << '|'
      << Int(p, "Slot") << '|' << Int(state_, "currentLevelCars") << '|' << Int(state_, "carsOnPoint") << '|'
      << reach_["lotPoints"].size();
    for (const auto& c : reach_["cars"]) k << '|' << c["state"].get<std::string>();
    return k.str();
  }

  // Tries every control and car within reach on every screen they lead to, then waits, then lets
  // hours go by, trying again after each. Empty when something moved the game on; a dead end, or
  // a problem met on the way, otherwise.
  std::optional<Problem> Probe() {
    const std::string start = Key();
    const std::vector<std::vector<std::string>> timePasses = {{"wait 12"}, {"clock +9500", "wait 1"}};
    std::set<std::string> tried;
    int budget = 120;
    for (std::size_t phase = 0; phase <= timePasses.size(); ++phase) {
      std::map<std::string, std::set<std::string>> done;                  // per screen
      std::map<std::string, std::vector<std::string>> movesOn;            // per screen
      std::map<std::string, std::map<std::string, std::string>> leadsTo;  // screen, move: screen
      for (;;) {
        const std::string here = Screen();
        movesOn[here] = Moves();
        std::string next = Untried(here, movesOn, done);
        if (next.empty()) next = TowardUntried(here, movesOn, done, leadsTo);
        if (next.empty()) break;
        if (--budget < 0) return std::nullopt;  // too many screens to settle it: say nothing
        done[here].insert(next);
        tried.insert(next);
        if (auto p = Do({{next, "idle 60"}, false, true})) return p;
        if (Key() != start) return std::nullopt;
        leadsTo[here][next] = Screen();
      }
      if (phase == timePasses.size()) break;
      if (auto p = Do({timePasses[phase], false, true})) return p;
      if (Key() != start) return std::nullopt;
    }
    std::string what, on;
    for (const auto& t : tried) what += (what.empty() ? "" : ", ") + t;
    for (const auto& v : state_["visible"]) {
      const std::string name = v.get<std::string>();
      if (name.find("Panel") != std::string::npos || name.find("Screen") != std::string::npos) on += " " + name;
    }
    std::string shut;
    for (const auto& b : reach_["unclickable"])
      shut += (shut.empty() ? "; shown but not clickable: " : ", ") + b["name"].get<std::string>() + " (" +
              b["why"].get<std::string>() + ")";
    const Problem dead{
        "dead-end",
        "on" + (on.empty() ? std::string(" the game") : on) + " nothing moves the game on: tried " +
            (what.empty() ? std::string("no control (none within reach)") : what) +
            " on every screen they lead to, a wait of 12 s and 2.6 hours away, and each again after each wait" + shut};
    if (Skipped(dead)) return std::nullopt;
    return dead;
  }

  // Every click and tap a player can make now, in the game's order.
  std::vector<std::string> Moves() const {
    std::vector<std::string> m;
    for (const auto& b : state_["buttons"])
      if (b["clickable"].get<bool>()) m.push_back("click " + b["name"].get<std::string>());
    if (reach_["isTouch"].get<bool>())
      for (const auto& c : reach_["cars"])
        if (c["reachable"].get<bool>() && c["state"] == "lot") m.push_back("tap " + c["id"].get<std::string>());
    return m;
  }

 private:
  // What the player sees and can do, to tell screens apart.
  std::string Screen() const {
    std::string sig;
    for (const auto& v : state_["visible"]) sig += v.get<std::string>() + ",";
    sig += "|";
    for (const auto& m : Moves()) sig += m + ",";
    return sig;
  }

  static std::string Untried(const std::string& screen, std::map<std::string, std::vector<std::string>>& movesOn,
                             std::map<std::string, std::set<std::string>>& done) {
    for (const std::string& m : movesOn[screen])
      if (!done[screen].count(m)) return m;
    return "";
  }

  // The first move of the shortest known way to a screen with a move not yet tried.
  static std::string TowardUntried(const std::string& from, std::map<std::string, std::vector<std::string>>& movesOn,
                                   std::map<std::string, std::set<std::string>>& done,
                                   std::map<std::string, std::map<std::string, std::string>>& leadsTo) {
    std::map<std::string, std::string> firstMove{{from, ""}};
    std::vector<std::string> queue{from};
    for (std::size_t i = 0; i < queue.size(); ++i) {
      for (const auto& [move, to] : leadsTo[queue[i]]) {
        if (firstMove.count(to)) continue;
        firstMove[to] = queue[i] == from ? move : firstMove[queue[i]];
        if (!Untried(to, movesOn, done).empty()) return firstMove[to];
        queue.push_back(to);
      }
    }
    return "";
  }

  void Run(const std::string& line) {
    script_.push_back(line);
    if (line.rfind("clock ", 0) == 0) clockUtc_ += std::atoll(line.c_str() + 6 + (line[6] == '+'));
    if (line.rfind("relaunch", 0) == 0 || line.rfind("kill", 0) == 0 || line == "pause" || line == "resume") {
      ++resumes_;
      resumeClock_ = clockUtc_;
      movedSinceResume_ = false;
    }
    if (line.rfind("click", 0) == 0 || line.rfind("tap", 0) == 0 || line.rfind("key", 0) == 0) movedSinceResume_ = true;
    const std::string why = session_->Line(line);
    if (!why.empty() && !refused_) {
      refused_ = true;
      refusal_ = "\"" + line + "\": " + why;
    }
  }

  void Refresh() {
    state_ = session_->State();
    reach_ = session_->Reach();
  }

  void Remember() {
    const json& p = state_["prefs"];
    prevTexts_ = state_["texts"];
    prevFailPanel_ = reach_["failPanel"].get<bool>();
    prevResetAsked_ = false;
    for (const auto& v : state_["visible"]) prevResetAsked_ = prevResetAsked_ || v == "resetConfirmPanel";
    prevHint_ = state_["hint"].is_object()
                    ? state_["hint"]["state"].get<std::string>() + "|" + state_["hint"]["car"].get<std::string>()
                    : std::string();
    prevCoin_ = Int(p, "Coin");
    prevMoves_ = Int(p, "Reverse Moves");
    prevTSlot_ = p.contains("TSlot") ? Int(p, "TSlot") : -1;  // its default is no token
    prevLoads_ = Int(reach_, "sceneLoads");
    if (p.contains("Level no")) prevLevelNo_ = Int(p, "Level no");
  }

  std::optional<Problem> Check(const Action& a) {
    Refresh();
    if (!reach_["busy"].get<std::string>().empty() && a.lines.back().rfind("idle", 0) == 0) {
      Run(std::string("idle 240") + kSettling);
      Refresh();
      if (!reach_["busy"].get<std::string>().empty())
        return Problem{"moves-for-ever", "still busy after 300 s: " + reach_["busy"].get<std::string>()};
    }
    if (auto p = Always(a)) return p;
    Remember();
    if (!reach_["busy"].get<std::string>().empty()) return std::nullopt;
    for (int tries = 0;; ++tries) {
      std::vector<Problem> found = Settled();
      std::erase_if(found, [&](const Problem& p) { return Skipped(p); });
      if (found.empty()) return std::nullopt;
      for (const Problem& p : found)
        if (!p.lags || tries == 6) return p;
      Run(std::string("wait 1") + kSettling);
      Refresh();
      if (auto p = Always(a)) return p;
      Remember();
      if (!reach_["busy"].get<std::string>().empty()) return std::nullopt;
    }
  }

  // The settings' progress reset: confirmed by its button or by Enter on its question.
  bool ResetBy(const Action& a, int levelNo) const {
    if (state_["prefs"].contains("Level no") && levelNo < prevLevelNo_) return true;
    return std::any_of(a.lines.begin(), a.lines.end(), [&](const std::string& l) {
      return l.rfind("click ConfirmReset", 0) == 0 || (l == "key enter" && prevResetAsked_);
    });
  }

  // What must hold at every moment, settled or not.
  std::optional<Problem> Always(const Action& a) {
    std::vector<Problem> out;
    AlwaysInto(a, out);
    for (const Problem& p : out)
      if (!Skipped(p)) return p;
    return std::nullopt;
  }

  void AlwaysInto(const Action& a, std::vector<Problem>& out) {
    const json& p = state_["prefs"];
    const json& texts = state_["texts"];
    const int coin = Int(p, "Coin");
    if (coin < 0) out.push_back(Problem{"negative-coins", "\"Coin\" is " + std::to_string(coin)});
    const int maxLives = reach_.contains("lives") ? Int(reach_["lives"], "max", 5) : 5;
    if (p.contains("CurrentLives")) {
      const int lives = Int(p, "CurrentLives");
      if (lives < 0 || lives > maxLives)
        out.push_back(Problem{"lives-range", "\"CurrentLives\" is " + std::to_string(lives) + ", the most is " +
                                                 std::to_string(maxLives)});
    }
    int opens = 0;
    for (const auto& e : state_["analytics"])
      if (e == "Zorvane_Open") ++opens;
    if (opens > Int(reach_, "launches"))
      out.push_back(Problem{"startup-events-repeated", "\"Zorvane_Open\" went out " + std::to_string(opens) +
                                                           " times in " + std::to_string(Int(reach_, "launches")) +
                                                           " launch(es)"});
    // Every change of the stock, seen or not while the game settles, starts a new countdown.
    if (Int(p, "CurrentLives") != lastLives_) {
      lastLives_ = Int(p, "CurrentLives");
      ++livesChanges_;
    }
    const int levelNo = Int(p, "Level no");
    const int tslot = Int(p, "TSlot");
    // A hand edit of saved progress while the game is closed changes what it sets by itself: no
    // move of the game did. (A "set" alone, behind the running game's back, is a planted fault.)
    const bool edited = a.lines.front().rfind("set ", 0) == 0 &&
                        std::any_of(a.lines.begin(), a.lines.end(),
                                    [](const std::string& l) { return l == "relaunch" || l == "kill"; });
    // The stock starts at one spot; more on its first showing is a token of this level.
    if (prevTSlot_ < 0 && p.contains("TSlot") && tslot > 1) tokens_.insert(levelNo);
    if (prevTSlot_ >= 0 && tslot > prevTSlot_ && !edited) {
      if (tslot - prevTSlot_ > 1 || !tokens_.insert(levelNo).second)
        out.push_back(Problem{"token-twice", "\"TSlot\" went from " + std::to_string(prevTSlot_) + " to " +
                                                 std::to_string(tslot) + " with \"Level no\" " +
                                                 std::to_string(levelNo) + ", which had its token already"});
    }
    const std::string& first = a.lines.front();
    if (first.rfind("click AddReverseMoves", 0) == 0 && Int(p, "Reverse Moves") > prevMoves_ && coin >= prevCoin_)
      out.push_back(Problem{"free-purchase", first + " raised \"Reverse Moves\" from " + std::to_string(prevMoves_) +
                                                 " to " + std::to_string(Int(p, "Reverse Moves")) +
                                                 " and \"Coin\" stayed at " + std::to_string(coin)});
    // Coins go only for what a press offers at the price on it: a pack of undo moves, a revive, a
    // hint that names a car.
    const bool resetNow = ResetBy(a, levelNo);
    if (coin < prevCoin_ && !resetNow && !edited) {
      int priced = 0;
      std::string why;
      // A pack counts when the moves came, a revive when the fail panel went.
      const bool bought = first.rfind("click AddReverseMoves ", 0) == 0 && Int(p, "Reverse Moves") > prevMoves_;
      const bool revived =
          first.rfind("click ReviveLevel", 0) == 0 && prevFailPanel_ && !reach_["failPanel"].get<bool>();
      if (bought || revived) {
        const std::string label = Text(prevTexts_, first.substr(6) + " label");
        priced += std::max(0, LastNumber(label));
        why = first + " (\"" + label + "\")";
      }
      const json& hint = state_["hint"];
      const std::string nowHint =
          hint.is_object() ? hint["state"].get<std::string>() + "|" + hint["car"].get<std::string>() : std::string();
      if (hint.is_object() && hint["state"] == "shown" && !hint["car"].get<std::string>().empty() &&
          nowHint != prevHint_) {
        priced += std::max(0, LastNumber(Text(prevTexts_, "hintPriceText")));
        why += std::string(why.empty() ? "" : " and ") + "a hint naming " + hint["car"].get<std::string>();
      }
      if (prevCoin_ - coin != priced)
        out.push_back(
            Problem{"coins-charged", "\"Coin\" went from " + std::to_string(prevCoin_) + " to " + std::to_string(coin) +
                                         " after " + first +
                                         (why.empty() ? ", which offers nothing for coins"
                                                      : "; the price of " + why + " is " + std::to_string(priced))});
    }
    // The settings' progress reset starts the player over: what was won and paid no longer counts.
    if (resetNow) {
      win_.reset();
      tokens_.clear();
      maxWon_ = std::max(0, levelNo - 1);
      sceneLevelNo_ = std::max(1, levelNo);
    }
    const int loads = Int(reach_, "sceneLoads");
    if (loads != prevLoads_) {
      const bool relaunched = std::any_of(a.lines.begin(), a.lines.end(), [](const std::string& l) {
        return l.rfind("relaunch", 0) == 0 || l.rfind("kill", 0) == 0;
      });
      if (win_ && !relaunched) {
        // A balance at the top of the int range takes what room it has.
        const long long paid = static_cast<long long>(coin) - win_->coin, room = INT_MAX - static_cast<long long>(win_->coin);
        if (paid != std::min<long long>(win_->reward, room) && paid != std::min<long long>(2LL * win_->reward, room))
          out.push_back(Problem{
              "win-coins", "level " + std::to_string(win_->level) + " was won for " + std::to_string(win_->reward) +
                               " coins (or twice that), but leaving it paid " + std::to_string(paid)});
      }
      win_.reset();
      sceneLevelNo_ = levelNo;
    }
    // The level played: the map's choice, else the one "Level no" stands for.
    const int scene = Int(state_, "scene");
    const int played = scene > kLevelSceneBase ? scene - kLevelSceneBase : sceneLevelNo_;
    if (reach_["winPanel"].get<bool>() && !win_) {
      win_ = Win{coin, std::atoi(Text(texts, "levelCompleteCoinText").c_str()), played};
      maxWon_ = std::max(maxWon_, win_->level);
      // The level pays a coin a car, and the video twice that.
      const int cars = Int(state_, "totalLevelCars");
      const std::string doubled = Text(texts, "levelCompleteDoubleCoinText");
      if (win_->reward != cars || (!doubled.empty() && std::atoi(doubled.c_str()) != 2 * cars))
        out.push_back(Problem{"win-reward-shown", "level " + std::to_string(played) + " of " + std::to_string(cars) +
                                                      " cars shows a reward of " +
                                                      Text(texts, "levelCompleteCoinText") + " and " + doubled +
                                                      " doubled"});
    }
    if (scene > kLevelSceneBase && Int(reach_, "level") >= 0 && texts.contains("levelText") &&
        texts["levelText"] != std::to_string(played))
      out.push_back(Problem{"level-shown", "level " + std::to_string(played) +
                                               " chosen on the map is played and levelText shows " +
                                               texts["levelText"].get<std::string>()});
    if (levelNo > maxWon_ + 1)
      out.push_back(Problem{"level-no-ahead", "\"Level no\" is " + std::to_string(levelNo) +
                                                  ", the highest level won is " + std::to_string(maxWon_)});
  }

  // What must hold whenever nothing moves.
  std::vector<Problem> Settled() {
    std::vector<Problem> out;
    const json& p = state_["prefs"];
    const json& texts = state_["texts"];
    const int coin = Int(p, "Coin");

    bool way = false;
    for (const auto& b : state_["buttons"]) way = way || b["clickable"].get<bool>();
    std::map<std::string, const json*> carState;
    for (const auto& c : state_["cars"]) carState[c["id"].get<std::string>()] = &c;
    if (reach_["isTouch"].get<bool>())
      for (const auto& c : reach_["cars"])
        way = way || (c["reachable"].get<bool>() && c["state"] == "lot" &&
                      (*carState[c["id"].get<std::string>()])["touchable"].get<bool>());
    if (!way) out.push_back({"no-way-forward", "no control can be clicked and no car can be tapped", true});

    for (const char* name : {"gamePlayCoin", "levelCompleteTotalCoins", "levelFailTotalCoins", "coinText"}) {
      const auto it = texts.find(name);
      if (it != texts.end() && *it != std::to_string(coin))
        out.push_back({"balance-shown",
                       std::string(name) + " shows " + it->get<std::string>() + ", \"Coin\" is " + std::to_string(coin),
                       true});
    }
    const bool unlimited = Int(p, "UnlimitedLives") != 0;
    const int lives = Int(p, "CurrentLives");
    if (texts.contains("currentLivesText")) {
      const std::string want = unlimited ? "Unlimited" : std::to_string(lives);
      if (texts["currentLivesText"] != want)
        out.push_back({"lives-shown",
                       "currentLivesText shows " + texts["currentLivesText"].get<std::string>() +
                           ", \"CurrentLives\" is " + std::to_string(lives),
                       true});
    }
    if (reach_.contains("lives") && !unlimited && lives < Int(reach_["lives"], "max", 5) &&
        !reach_["lives"]["regenerating"].get<bool>())
      out.push_back({"no-countdown",
                     std::to_string(lives) + " lives and no countdown to the next (lifeManagerText " +
                         Text(texts, "lifeManagerText") + ")",
                     true});

    std::set<std::string> visible;
    for (const auto& v : state_["visible"]) visible.insert(v.get<std::string>());

    // A booster's count shows its stock, unless the plus badge covers it.
    static const char* const kStocks[][3] = {{"reverseMovesText", "plusIcon", "Reverse Moves"},
                                             {"tSlotText", "tPlusIcon", "TSlot"},
                                             {"pSlotText", "pPlusIcon", "PSlot"}};
    for (const auto& [count, plus, key] : kStocks)
      if (texts.contains(count) && !visible.count(plus) && Text(texts, count) != std::to_string(Int(p, key)))
        out.push_back({"booster-shown",
                       std::string(count) + " shows " + Text(texts, count) + ", \"" + key + "\" is " +
                           std::to_string(Int(p, key)),
                       true});

    // The countdown to the next life tells the moment it comes: it runs down with the clock, and
    // when it is over the life is there.
    const long long shown = Countdown(Text(texts, "lifeManagerText"));
    const int maxLives = reach_.contains("lives") ? Int(reach_["lives"], "max", 5) : 5;
    const std::string epoch = std::to_string(resumes_) + "|" + std::to_string(livesChanges_);
    if (!unlimited && lives < maxLives && shown >= 0) {
      const long long at = clockUtc_ + shown;  // the countdown drops whole seconds: the life is due within one more
      if (nextLife_ && nextLife_->epoch == epoch && (at < nextLife_->at - 1 || at > nextLife_->at + 1))
        out.push_back({"countdown-shown",
                       "the countdown said the next life comes at " + std::to_string(nextLife_->at - nextLife_->clock) +
                           " s from then; " + std::to_string(clockUtc_ - nextLife_->clock) + " s later it shows " +
                           Text(texts, "lifeManagerText") + " with " + std::to_string(lives) + " lives",
                       true});
      else if (!nextLife_ || nextLife_->epoch != epoch) nextLife_ = NextLife{at, clockUtc_, epoch};
      // Right after a launch or a return to the game the time away is credited from the last loss.
      const auto loss = LossUnixSeconds(Text(p, "TimeStartRegenerating"));
      if (resumes_ != checkedResume_ && clockUtc_ == resumeClock_ && !movedSinceResume_ && loss &&
          p.contains("regenerationTimer")) {
        const long long delay = 1800, elapsed = clockUtc_ - *loss;
        const long long want = elapsed < delay ? delay - elapsed : delay;
        if (shown >= want - 1 && shown <= want) checkedResume_ = resumes_;  // looked at again until it holds
        else
          out.push_back({"countdown-after-resume",
                         "back in the game " + std::to_string(elapsed) + " s after the last loss, with " +
                             std::to_string(lives) + " lives, the countdown shows " + Text(texts, "lifeManagerText") +
                             " where the next life is due in " + std::to_string(want) + " s",
                         true});
      }
    } else {
      nextLife_.reset();
    }
    if (nextLife_ && nextLife_->epoch == epoch && clockUtc_ > nextLife_->at + 1)
      out.push_back({"life-late",
                     "the countdown said the next life comes at " + std::to_string(nextLife_->at - nextLife_->clock) +
                         " s; " + std::to_string(clockUtc_ - nextLife_->clock) + " s later there are still " +
                         std::to_string(lives) + " lives (" + Text(texts, "lifeManagerText") + ")",
                     true});

    // The day streak on the menu: the stored streak while its last win is today or yesterday.
    if (texts.contains("dailyStreakText")) {
      const long long today = (clockUtc_ + utcOffset_) / 86400 - ((clockUtc_ + utcOffset_) % 86400 < 0);
      const int last = Int(p, "Daily last won");
      // A streak that runs is at least a day (a count edited below that reads as one).
      const int want = last != 0 && (last == CivilNumber(today) || last == CivilNumber(today - 1))
                           ? std::max(1, Int(p, "Daily streak"))
                           : 0;
      if (LastNumber(Text(texts, "dailyStreakText")) != want)
        out.push_back({"streak-shown",
                       "dailyStreakText shows \"" + Text(texts, "dailyStreakText") + "\" on " +
                           std::to_string(CivilNumber(today)) + ", \"Daily last won\" is " + std::to_string(last) +
                           " and \"Daily streak\" " + std::to_string(Int(p, "Daily streak")),
                       true});
    }

    // The map opens every level up to the one "Level no" stands for, and no further.
    std::set<std::string> locked;
    for (const auto& l : state_["locked"]) locked.insert(l.get<std::string>());
    const int reached = std::max(1, Int(p, "Level no"));
    for (const std::string& v : visible) {
      if (v.rfind("LevelButton ", 0) != 0) continue;
      const int n = std::atoi(v.c_str() + 12);
      if (n > 0 && (locked.count(v) > 0) != (n > reached))
        out.push_back(
            {"map-open",
             v + " shows " + (locked.count(v) ? "locked" : "open") + " with \"Level no\" " + std::to_string(reached),
             true});
    }

    // A queue's count is the cars still waiting in it.
    for (const auto& q : state_["carQueues"])
      if (q["label"] != std::to_string(q["waiting"].get<int>()))
        out.push_back({"queue-shown",
                       "queue " + q["id"].get<std::string>() + " shows " + q["label"].get<std::string>() + " with " +
                           std::to_string(q["waiting"].get<int>()) + " car(s) waiting",
                       true});

    if (Int(reach_, "level") < 0) return out;
    std::map<std::string, const json*> reach;
    for (const auto& c : reach_["cars"]) reach[c["id"].get<std::string>()] = &c;
    static const std::set<std::string> heading = {"reserved", "driving", "bouncing", "road",
                                                  "approach", "parked",  "leaving"};
    std::map<std::string, const json*> points;
    for (const auto& pt : state_["points"]) {
      const std::string id = pt["id"].get<std::string>();
      points[id] = &pt;
      std::vector<std::string> toward;
      for (const auto& [cid, c] : reach)
        if ((*c)["target"] == id && heading.count((*c)["state"].get<std::string>())) toward.push_back(cid);
      const bool taken = !pt["free"].get<bool>();
      std::string list;
      for (const auto& t : toward) list += " " + t;
      if (taken && toward.size() != 1)
        out.push_back(
            {toward.empty() ? "point-without-car" : "point-two-cars",
             id + " is taken and " + std::to_string(toward.size()) + " car(s) head for it or stand on it:" + list});
      if (!pt["car"].is_null() && std::find(toward.begin(), toward.end(), pt["car"].get<std::string>()) == toward.end())
        out.push_back({"point-car-elsewhere", id + " records " + pt["car"].get<std::string>() +
                                                  ", which neither heads for it nor stands on it"});
      if (!taken)
        for (const auto& t : toward)
          if ((*reach[t])["state"] == "parked")
            out.push_back({"car-on-free-point", t + " is parked on " + id + ", which is free"});
    }
    int parked = 0;
    for (const auto& [cid, c] : reach) parked += (*c)["state"] == "parked";
    if (Int(state_, "carsOnPoint") != parked)
      out.push_back({"cars-on-point-count", "carsOnPoint is " + std::to_string(Int(state_, "carsOnPoint")) + ", " +
                                                std::to_string(parked) + " car(s) are parked"});
    std::vector<std::pair<std::string, const json*>> standing;
    for (const auto& c : state_["cars"])
      if (c["state"] == "lot" || c["state"] == "parked") standing.push_back({c["id"].get<std::string>(), &c});
    for (std::size_t i = 0; i < standing.size(); ++i)
      for (std::size_t j = i + 1; j < standing.size(); ++j) {
        const json& a = (*standing[i].second)["position"];
        const json& b = (*standing[j].second)["position"];
        const double dx = a[0].get<double>() - b[0].get<double>(), dz = a[2].get<double>() - b[2].get<double>();
        if (dx * dx + dz * dz < 0.25)
          out.push_back({"stacked-cars", standing[i].first + " and " + standing[j].first + " stand on one spot (" +
                                             (*standing[i].second)["state"].get<std::string>() + ", " +
                                             (*standing[j].second)["state"].get<std::string>() + ")"});
      }

    // A lot where every spot holds a parked car and none of them can take a waiting customer.
    const json& front = reach_["front"];
    bool full = !reach_["lotPoints"].empty() && !front.empty();
    for (const auto& id : reach_["lotPoints"]) {
      const auto it = points.find(id.get<std::string>());
      const json* car = it == points.end() || (*it->second)["car"].is_null()
                            ? nullptr
                            : carState[(*it->second)["car"].get<std::string>()];
      full = full && car && (*car)["state"] == "parked";
    }
    if (full && !reach_["failPanel"].get<bool>() && !reach_["winPanel"].get<bool>()) {
      bool match = false;
      std::string cars, waiting;
      for (const auto& [cid, c] : carState)
        if ((*c)["state"] == "parked") {
          cars +=
              " " + cid + ":" + std::to_string((*c)["color"].get<int>()) + (((*c)["reserve"].get<bool>()) ? "*" : "");
          for (const auto& u : front) match = match || (u["color"] == (*c)["color"] && u["reserve"] == (*c)["reserve"]);
        }
      for (const auto& u : front)
        waiting += " " + std::to_string(u["color"].get<int>()) + (u["reserve"].get<bool>() ? "*" : "");
      if (!match)
        out.push_back({"full-lot-not-lost",
                       "every spot holds a parked car (car:colour" + cars +
                           ") and none takes a waiting customer (colours" + waiting +
                           "; * marks gold), but no fail panel shows",
                       true});
    }
    return out;
  }

  struct Win {
    int coin, reward, level;
  };
  struct NextLife {
    long long at, clock;  // device seconds (UTC) when it is due, and when that was shown
    std::string epoch;    // launches, returns to the game and the stock it was shown for
  };

  NullBuffer nullBuffer_;
  std::ostream nullOut_;
  std::set<std::string> skip_;
  std::unique_ptr<sim::Session> session_;
  json state_, reach_;
  std::vector<std::string> script_;
  std::vector<Action> actions_;
  bool refused_ = false;
  std::string refusal_;
  int prevCoin_ = 0, prevMoves_ = 0, prevTSlot_ = 0, prevLoads_ = 0, prevLevelNo_ = 1;
  int maxWon_ = 0;
  int sceneLevelNo_ = 1;  // "Level no" when the scene being played was loaded
  std::set<int> tokens_;
  std::optional<Win> win_;
  long long clockUtc_ = 0;  // the device clock, Unix seconds
  int utcOffset_ = 0;
  int resumes_ = 0, checkedResume_ = 0;  // launches and returns to the game; the last one checked
  long long resumeClock_ = 0;            // the clock at the last of them
  bool movedSinceResume_ = false;        // a press since: the credit's countdown may have moved on
  std::optional<NextLife> nextLife_;
  int lastLives_ = -1, livesChanges_ = 0;
  json prevTexts_ = json::object();
  bool prevFailPanel_ = false, prevResetAsked_ = false;
  std::string prevHint_;
};

// The walk's choice of move, weighted.
class Chooser {
 public:
  // Players differ: some let the lot settle before each move, some tap on at once; some come back
  // after hours, some play in one sitting (and run out of lives).
  explicit Chooser(std::uint32_t seed, bool farClock = false, bool keys = false, bool kills = false,
                   bool junk = false)
      : rng_(seed * 2654435761u + 12345u), farClock_(farClock), keys_(keys), kills_(kills), junk_(junk) {
    static const int settle[] = {80, 65, 30};
    settlePercent_ = settle[Below(3)];
    timeAway_ = Below(3) == 0 ? 0 : 4;
    // Some give up on a level soon (and so run out of lives), some undo right after a tap.
    quitter_ = Below(4) == 0;
    undoer_ = Below(3) == 0;
  }

  std::uint32_t Below(std::uint32_t n) { return n == 0 ? 0 : rng_() % n; }

  Action Next(const Runner& r, bool& online) {
    std::vector<std::pair<int, Action>> options;  // weight in tenths
    // A move made often of late weighs less, so that a panel of switches does not hold the walk.
    const auto moves = r.Moves();
    for (const std::string& m : moves) {
      int weight = std::max(3, 30 / (1 + static_cast<int>(std::count(recent_.begin(), recent_.end(), m))));
      if (quitter_ &&
          (m == "click restartButton" || m.rfind("click giveup", 0) == 0 || m.rfind("click tryagain", 0) == 0))
        weight = 90;
      if (undoer_ && m == "click reverseButton" && recent_.size() && recent_.back().rfind("tap", 0) == 0) weight = 120;
      options.push_back({weight, {{m}}});
    }
    for (const auto& c : r.Reach()["cars"])  // cars a player can press that will not go
      if (c["reachable"].get<bool>() && c["state"] != "lot")
        options.push_back({3, {{"tap " + c["id"].get<std::string>()}}});
    options.push_back({10, {{"wait 0.5"}}});
    options.push_back({20, {{"idle"}}});
    options.push_back({5, {{"wait 4"}}});
    static const int away[] = {300, 1900, 9500};
    options.push_back({timeAway_, {{"clock +" + std::to_string(away[Below(3)]), "wait 0.5"}}});
    static const int background[] = {5, 1900, 9500};
    const int back = timeAway_ ? background[Below(3)] : 5;
    options.push_back({4, {{"pause", "clock +" + std::to_string(back), "resume", "wait 0.5"}}});
    Action relaunch{{"relaunch"}, true};
    if (timeAway_ && Below(2))
      relaunch.lines.insert(relaunch.lines.begin(), "clock +" + std::to_string(away[Below(3)]));
    options.push_back({3, relaunch});
    options.push_back({3, {{online ? "online off" : "online on"}, true}});
    if (kills_) {  // the process dies (a crash, the system ends it), at once or after a while
      options.push_back({3, {{"kill"}, true}});
      options.push_back({2, {{"clock +" + std::to_string(away[Below(3)]), "kill"}, true}});
    }
    if (keys_) {  // the window's keys: back, and the main button of what is shown
      options.push_back({6, {{"key escape"}}});
      options.push_back({6, {{"key enter"}}});
    }
    if (farClock_) {
      // Clocks set back (a time-zone trip, a dead battery) and days skipped, in play and closed.
      static const char* const moves[] = {"-600", "-3600", "-90000", "+86400", "+259200", "+2592000"};
      const std::string by = moves[Below(6)];
      options.push_back({4, {{"clock " + by, "wait 0.5"}}});
      options.push_back({3, {{"clock " + by, "relaunch"}, true}});
      options.push_back({3, {{"pause", "clock " + by, "resume", "wait 0.5"}}});
    }
    if (junk_) {
      // Saved progress edited by hand while the game is closed: counts past what the game writes,
      // at the ends of the int range and just outside the valid one.
      static const struct {
        const char* key;
        const char* values[3];
      } kJunk[] = {{"Coin", {"-2147483648", "-1", "2147483647"}},
                   {"CurrentLives", {"-2147483648", "-1", "99"}},
                   {"Reverse Moves", {"-5", "2147483647", "0"}},
                   {"TSlot", {"-2147483648", "2147483647", "0"}},
                   {"PSlot", {"-1", "2147483647", "0"}},
                   {"Slot", {"-1", "99", "1"}},
                   {"UnlimitedLives", {"2", "-1", "0"}},
                   {"Daily streak", {"-3", "2147483647", "0"}}};
      const auto& j = kJunk[Below(std::size(kJunk))];
      // Read as the game scene starts, past the loading screen.
      options.push_back({3, {{std::string("set ") + j.key + " " + j.values[Below(3)], "relaunch", "wait 2"}, true}});
    }
    int total = 0;
    for (const auto& o : options) total += o.first;
    int pick = static_cast<int>(Below(static_cast<std::uint32_t>(total)));
    Action a;
    for (const auto& o : options) {
      if (pick < o.first) {
        a = o.second;
        break;
      }
      pick -= o.first;
    }
    const std::string& first = a.lines.front();
    recent_.push_back(first);
    if (recent_.size() > 40) recent_.pop_front();
    if (first.rfind("online", 0) == 0) online = first == "online on";
    if (first.rfind("click", 0) == 0 || first.rfind("tap", 0) == 0 || first.rfind("key", 0) == 0) {
      // Often the player waits for the lot to settle; sometimes the next move comes at once.
      if (static_cast<int>(Below(100)) < settlePercent_) a.lines.push_back("idle 60");
      else a.lines.push_back("frames " + std::to_string(1 + Below(30)));
    }
    return a;
  }

 private:
  std::mt19937 rng_;
  std::deque<std::string> recent_;
  bool quitter_ = false, undoer_ = false;
  bool farClock_ = false, keys_ = false, kills_ = false, junk_ = false;
  int settlePercent_ = 65;
  int timeAway_ = 4;
};

std::string Quote(const std::string& a) { return a.find(' ') == std::string::npos ? a : "\"" + a + "\""; }

Finding Make(const Problem& p, std::uint32_t seed, const std::vector<std::string>& args, const Runner& r) {
  Finding f;
  f.seed = seed;
  f.check = p.check;
  f.detail = p.detail;
  f.args = args;
  f.actions = r.Actions();
  f.script = r.Script();
  f.steps = static_cast<int>(r.Actions().size());
  return f;
}

// Where the tries of a dead end begin: after the last move that was not one of them.
std::size_t ProbeFrom(const Finding& f) {
  if (f.check != "dead-end") return f.actions.size();
  std::size_t i = f.actions.size();
  while (i > 0 && f.actions[i - 1].probe) --i;
  return i;
}

}  // namespace

std::vector<std::string> OptionsFor(std::uint32_t seed) {
  Chooser c(seed ^ 0x9e3779b9u);
  std::vector<std::string> args;
  static const char* ads[] = {"fill", "fill", "fill", "nofill", "noinit", "nostatus", "late"};
  std::string ad = ads[c.Below(7)];
  if (ad == "late") ad = "late:" + std::to_string(3 + c.Below(18));
  args.insert(args.end(), {"--ads", ad});
  static const char* an[] = {"ok", "ok", "fail", "late"};
  std::string analytics = an[c.Below(4)];
  if (analytics == "late") analytics = "late:" + std::to_string(1 + c.Below(10));
  args.insert(args.end(), {"--analytics", analytics});
  args.push_back(c.Below(10) < 7 ? "--online" : "--offline");
  args.insert(args.end(), {"--seed", std::to_string(seed)});
  // Half the seeds start from saved progress: further on, with some coins.
  if (c.Below(2)) {
    static const int coins[] = {0, 150, 199, 200, 350, 1000};
    const int level = c.Below(3) ? 1 + static_cast<int>(c.Below(40)) : 5 + static_cast<int>(c.Below(10));
    args.insert(args.end(),
                {"--set", "Level no=" + std::to_string(level), "--set", "Coin=" + std::to_string(coins[c.Below(6)])});
  }
  return args;
}

std::vector<std::string> OptionsFor(std::uint32_t seed, const std::vector<std::string>& force) {
  return Overlay(OptionsFor(seed), force);
}

std::vector<std::string> Overlay(std::vector<std::string> args, const std::vector<std::string>& force) {
  // Options that take a value; the network is one choice of two.
  static const std::set<std::string> valued = {"--ads", "--analytics", "--seed", "--clock", "--utc-offset", "--fps"};
  auto drop = [&](const std::string& name) {
    for (std::size_t i = 0; i < args.size();) {
      const bool same = args[i] == name || ((name == "--online" || name == "--offline") &&
                                            (args[i] == "--online" || args[i] == "--offline"));
      if (!same) {
        i += valued.count(args[i]) || args[i] == "--set" ? 2 : 1;
        continue;
      }
      args.erase(args.begin() + static_cast<long>(i),
                 args.begin() + static_cast<long>(i + (valued.count(name) ? 2 : 1)));
    }
  };
  for (std::size_t i = 0; i < force.size(); ++i) {
    if (force[i] == "--set") {  // a saved value is added to the drawn ones, and wins over them
      if (i + 1 < force.size()) args.insert(args.end(), {"--set", force[++i]});
      continue;
    }
    drop(force[i]);
    args.push_back(force[i]);
    if (valued.count(force[i]) && i + 1 < force.size()) args.push_back(force[++i]);
  }
  return args;
}

std::optional<Finding> Explore(std::uint32_t seed, const Config& config, int* movesPlayed,
                               std::vector<std::string>* script) {
  const std::vector<std::string> args = OptionsFor(seed, config.force);
  Runner r(args, config.content, config.skip);
  struct Keep {
    const Runner& r;
    std::vector<std::string>* out;
    ~Keep() {
      if (out) *out = r.Script();
    }
  } keep{r, script};
  Chooser choose(seed, config.farClock, config.keys, config.kills, config.junk);
  bool online = std::find(args.begin(), args.end(), "--online") != args.end();
  const double start = Cpu();
  if (movesPlayed) *movesPlayed = 0;
  if (auto p = r.Do({{"wait 2"}})) return Make(*p, seed, args, r);
  std::string stallKey = r.Key();
  int stall = 0;
  for (int step = 0; step < config.steps; ++step) {
    if (config.cpuPerSeed > 0 && Cpu() - start > config.cpuPerSeed) break;
    if (movesPlayed) *movesPlayed = step + 1;
    const Action a = choose.Next(r, online);
    if (auto p = r.Do(a)) return Make(*p, seed, args, r);
    const std::string key = r.Key();
    if (a.escape || key != stallKey) {
      stall = 0;
      stallKey = key;
    } else if (++stall >= 10 && !r.Skips("dead-end")) {
      if (auto p = r.Probe()) return Make(*p, seed, args, r);
      stall = 0;
      stallKey = r.Key();
    }
  }
  return std::nullopt;
}

std::optional<Finding> Replay(const std::vector<std::string>& args, const std::vector<Action>& actions,
                              const std::string& content, bool probeAtEnd, const std::set<std::string>& skip) {
  Runner r(args, content, skip);
  for (const Action& a : actions) {
    auto p = r.Do(a);
    if (r.Refused()) return Make({"refused", "the simulator refused " + r.Refusal()}, 0, args, r);
    if (p) return Make(*p, 0, args, r);
  }
  if (probeAtEnd)
    if (auto p = r.Probe()) return Make(*p, 0, args, r);
  return std::nullopt;
}

Finding Shrink(const Finding& f, const Config& config) {
  // A dead end is the state the moves lead to, then the tries: shrink the moves before the tries.
  const bool deadEnd = f.check == "dead-end";
  auto movesOf = [](const Finding& g) {
    return std::vector<Action>(g.actions.begin(), g.actions.begin() + static_cast<long>(ProbeFrom(g)));
  };
  std::vector<Action> moves = movesOf(f);
  Finding best = f;
  const double start = Cpu();
  auto holds = [&](const std::vector<Action>& candidate) -> bool {
    auto g = Replay(f.args, candidate, config.content, deadEnd, config.skip);
    if (!g || g->check != f.check) return false;
    g->seed = f.seed;
    g->steps = f.steps;
    best = *g;
    return true;
  };
  if (!holds(moves)) return f;  // not reproduced alone: keep the walk as it was
  moves = movesOf(best);
  // The cause is mostly near the end: try the last few moves alone after the first, doubling.
  for (std::size_t keep = 4; keep < moves.size() && Cpu() - start < config.shrinkCpu; keep *= 2) {
    std::vector<Action> candidate{moves.front()};
    candidate.insert(candidate.end(), moves.end() - static_cast<long>(keep), moves.end());
    if (candidate.size() < moves.size() && holds(candidate)) {
      moves = movesOf(best);
      break;
    }
  }
  // Then every move of one kind at once (all the sound switches, all the waits...), most
  // frequent first; then runs of moves, halving.
  std::map<std::string, int> kinds;
  for (const Action& a : moves) ++kinds[a.lines.front()];
  std::vector<std::pair<int, std::string>> byCount;
  for (const auto& [k, n] : kinds) byCount.push_back({-n, k});
  std::sort(byCount.begin(), byCount.end());
  for (const auto& [n, kind] : byCount) {
    if (Cpu() - start >= config.shrinkCpu) break;
    std::vector<Action> candidate;
    for (const Action& a : moves)
      if (a.lines.front() != kind) candidate.push_back(a);
    if (!candidate.empty() && candidate.size() < moves.size() && holds(candidate)) moves = movesOf(best);
  }
  for (std::size_t chunk = std::max<std::size_t>(1, moves.size() / 2); chunk >= 1; chunk /= 2) {
    for (std::size_t at = 0; at < moves.size() && Cpu() - start < config.shrinkCpu;) {
      std::vector<Action> candidate(moves.begin(), moves.begin() + static_cast<long>(at));
      candidate.insert(candidate.end(), moves.begin() + static_cast<long>(std::min(moves.size(), at + chunk)),
                       moves.end());
      if (!candidate.empty() && holds(candidate)) {
        moves = movesOf(best);
      } else {
        at += chunk;
      }
    }
    if (chunk == 1 || Cpu() - start >= config.shrinkCpu) break;
  }
  return best;
}

struct CheckedGame::Impl {
  std::vector<std::string> args;
  Runner runner;
  Impl(const std::vector<std::string>& a, const std::string& content, const std::set<std::string>& skip)
      : args(a), runner(a, content, skip) {}
};

CheckedGame::CheckedGame(const std::vector<std::string>& args, const std::string& content,
                         const std::set<std::string>& skip)
    : impl_(std::make_unique<Impl>(args, content, skip)) {}
CheckedGame::~CheckedGame() = default;

std::optional<Finding> CheckedGame::Do(const Action& a) {
  Runner& r = impl_->runner;
  const bool wasRefused = r.Refused();
  auto p = r.Do(a);
  if (!wasRefused && r.Refused()) return Make({"refused", "the simulator refused " + r.Refusal()}, 0, impl_->args, r);
  if (p) return Make(*p, 0, impl_->args, r);
  return std::nullopt;
}

std::optional<Finding> CheckedGame::Probe() {
  if (auto p = impl_->runner.Probe()) return Make(*p, 0, impl_->args, impl_->runner);
  return std::nullopt;
}

Finding CheckedGame::Here(const std::string& check, const std::string& detail) const {
  return Make({check, detail}, 0, impl_->args, impl_->runner);
}

const nlohmann::json& CheckedGame::State() const { return impl_->runner.State(); }
const nlohmann::json& CheckedGame::Reach() const { return impl_->runner.Reach(); }
std::vector<std::string> CheckedGame::Moves() const { return impl_->runner.Moves(); }
int CheckedGame::Moved() const { return static_cast<int>(impl_->runner.Actions().size()); }

std::string Format(const Finding& f) {
  std::ostringstream o;
  o << "# zorvane-explore finding, seed " << f.seed << ": " << f.check << "\n";
  o << "# " << f.detail << "\n";
  o << "# found after " << f.steps << " moves; this script has " << f.actions.size() << "\n";
  o << "# options:";
  for (const auto& a : f.args) o << " " << Quote(a);
  o << "\n";
  // Each move opens with an empty entry in the script.
  const std::size_t probeFrom = ProbeFrom(f);
  std::size_t move = 0;
  bool blank = false;
  for (const std::string& l : f.script) {
    if (l.empty()) {
      if (move++ == probeFrom) o << "\n" << kProbeMark << "\n";
      blank = true;
      continue;
    }
    if (blank) o << "\n";
    blank = false;
    o << l << "\n";
  }
  o << "dump\n";
  return o.str();
}

bool ParseScript(const std::string& text, std::vector<std::string>& args, std::vector<Action>& actions,
                 bool& probeAtEnd, std::string& error) {
  probeAtEnd = false;
  std::istringstream in(text);
  std::string line;
  Action current;
  bool sawOptions = false;
  auto flush = [&] {
    if (!current.lines.empty()) actions.push_back(current);
    current = {};
  };
  while (std::getline(in, line)) {
    if (line.rfind("# options:", 0) == 0) {
      sawOptions = true;
      std::string rest = line.substr(10), cur;
      bool quoted = false, any = false;
      for (char ch : rest) {
        if (ch == '"') {
          quoted = !quoted;
          any = true;
        } else if (ch == ' ' && !quoted) {
          if (any || !cur.empty()) args.push_back(cur);
          cur.clear();
          any = false;
        } else {
          cur += ch;
        }
      }
      if (any || !cur.empty()) args.push_back(cur);
      continue;
    }
    if (line.rfind(kProbeMark, 0) == 0) {
      probeAtEnd = true;  // the replay tries again from here
      break;
    }
    if (line.find(kSettling) != std::string::npos) continue;
    const std::string body = line.substr(0, line.find('#'));
    if (body.find_first_not_of(" \t") == std::string::npos) {
      if (line.empty()) flush();
      continue;
    }
    if (body.rfind("dump", 0) == 0) continue;
    current.lines.push_back(body.substr(0, body.find_last_not_of(" \t") + 1));
    current.escape = current.escape || IsEscape(body);
  }
  flush();
  if (!sawOptions) {
    error = "no \"# options:\" line";
    return false;
  }
  return true;
}

}  // namespace zorvane::explore
