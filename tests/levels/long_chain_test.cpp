// A careful player's long evening: levels 1 to 20 from a fresh install, through the menu and the
// map like anyone would, each won by the solver's order of the level as shipped now. On the way
// lives run out and come back, one comes from an ad, a lost level is revived with coins, and
// every few levels the game is closed and opened again with the clock moved. After every
// relaunch the level reached, the coins and the lives are what the play so far earned, on
// screen and saved; and the dead-end explorer's checks hold at every move of the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/content/Solver.h"
#include "app/sim/Simulator.h"
#include "tools/explore/Explorer.h"
#include "tools/levels/LevelTool.h"

namespace zorvane::levels {
namespace {

using json = nlohmann::json;
const std::string kRoot = ZV_SOURCE_DIR;
const std::string kContent = kRoot + "/content";
constexpr int kPerPage = 12;  // levels on a page of the map
constexpr int kRevive = 200;  // coins
constexpr int kDelay = 1800;  // seconds for a life to come back
constexpr int kMaxLives = 5;

std::string LevelFile(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.json", n);
  return kContent + "/levels/" + name;
}

struct Level {
  Lot model;
  std::vector<std::string> win;   // car ids in a winning order
  std::vector<std::string> lose;  // car ids that fill the lot with no passenger served, or empty
};

// A losing order: taps that fill every point with cars nobody waits for, found on the game's
// own rules (unwanted cars first, a small search).
std::vector<int> LosingOrder(const Lot& lot) {
  const Rules rules(lot);
  std::vector<int> order;
  long long budget = 20000;
  std::function<bool(const Play&)> go = [&](const Play& p) {
    const Outcome o = rules.Judge(p);
    if (o == Outcome::Lost) return true;
    if (o != Outcome::Playing || --budget < 0) return false;
    for (int pass = 0; pass < 2; ++pass)
      for (int car = 0; car < rules.Cars(); ++car) {
        if (!rules.CanLeave(p, car) || rules.Wanted(p, car) != (pass == 1)) continue;
        Play next = p;
        rules.Leave(next, car);
        order.push_back(car);
        if (go(next)) return true;
        order.pop_back();
      }
    return false;
  };
  go(rules.Start());
  return order;
}

Level Read(int n) {
  Level l;
  const Checked c = CheckFile(LevelFile(n), kContent);
  EXPECT_TRUE(c.ok()) << LevelFile(n);
  l.model = c.model;
  const SolveResult r = Solve(c.model, 10.0);
  EXPECT_EQ(r.verdict, Verdict::Won) << "level " << n << " has no winning order";
  for (int car : r.order) l.win.push_back(c.model.cars[static_cast<std::size_t>(car)].id);
  for (int car : LosingOrder(c.model)) l.lose.push_back(c.model.cars[static_cast<std::size_t>(car)].id);
  return l;
}

// The game as a player drives it, every line kept so the explorer can walk it again.
class Player {
 public:
  explicit Player(std::vector<std::string> args) : args_(std::move(args)), out_(&null_) {
    std::string error;
    session_ = sim::Session::Open(args_, kContent, out_, error);
    EXPECT_TRUE(session_) << error;
  }

  void Do(std::vector<std::string> lines, bool escape = false) {
    for (const std::string& l : lines) {
      const std::string why = session_->Line(l);
      ASSERT_TRUE(why.empty()) << l << ": " << why;
    }
    walk_.push_back({std::move(lines), escape});
  }
  void Click(const std::string& name) {
    ASSERT_TRUE(Clickable(name)) << name << " cannot be clicked; shown: " << Shown();
    Do({"click " + name, "idle 60"});
  }
  bool Clickable(const std::string& name) {
    const json state = session_->State();
    for (const auto& b : state["buttons"])
      if (b["name"] == name && b["clickable"].get<bool>()) return true;
    return false;
  }
  bool Visible(const std::string& name) {
    const json v = session_->State()["visible"];
    return std::find(v.begin(), v.end(), name) != v.end();
  }
  std::string Shown() {
    std::string s;
    const json state = session_->State();
    for (const auto& v : state["visible"])
      if (v.get<std::string>().find("Panel") != std::string::npos ||
          v.get<std::string>().find("Screen") != std::string::npos)
        s += v.get<std::string>() + " ";
    return s;
  }
  int Pref(const std::string& key) {
    const json p = session_->State()["prefs"];
    return p.contains(key) && p[key].is_number_integer() ? p[key].get<int>() : 0;
  }
  std::string Text(const std::string& name) {
    const json t = session_->State()["texts"];
    return t.contains(name) ? t[name].get<std::string>() : "";
  }
  // A tap on a car a finger on the screen reaches.
  void Tap(const std::string& car) {
    bool reachable = false;
    const json reach = session_->Reach();
    for (const auto& c : reach["cars"])
      if (c["id"] == car) reachable = c["reachable"].get<bool>();
    ASSERT_TRUE(reachable) << car << " is out of reach";
    Do({"tap " + car, "idle 60"});
  }

  // From the menu: the map, the level's page, the confirmation, then "Tap to play".
  void OpenFromMenu(int n) {
    Click("PlayButton");
    // The map opens on the page of the level reached; turn to the level's own.
    const std::string page = "Map page " + std::to_string((n - 1) / kPerPage + 1);
    for (int turns = 0; !Visible(page) && Clickable("PreviousPage") && turns < 10; ++turns) Click("PreviousPage");
    for (int turns = 0; !Visible(page) && turns < 10; ++turns) Click("NextPage");
    Click("LevelButton " + std::to_string(n));
    Click("Play");
  }

  const std::vector<explore::Action>& Walk() const { return walk_; }
  const std::vector<std::string>& Args() const { return args_; }

 private:
  struct Null : std::streambuf {
    int overflow(int c) override { return c; }
  } null_;
  std::vector<std::string> args_;
  std::ostream out_;
  std::unique_ptr<sim::Session> session_;
  std::vector<explore::Action> walk_;
};

TEST(LongChain, TwentyLevelsWithLossesRevivesAndRelaunches) {
  std::vector<Level> levels(21);
  for (int n = 1; n <= 20; ++n) levels[static_cast<std::size_t>(n)] = Read(n);

  Player g({"--online", "--ads", "fill", "--seed", "11"});
  int coins = 0, lives = kMaxLives;
  bool revived = false;
  auto expectProgress = [&](int reached, const std::string& when) {
    EXPECT_EQ(g.Pref("Level no"), reached) << when;
    EXPECT_EQ(g.Pref("Coin"), coins) << when;
    EXPECT_EQ(g.Text("gamePlayCoin"), std::to_string(coins)) << when;
    EXPECT_EQ(g.Pref("CurrentLives"), lives) << when;
    EXPECT_EQ(g.Text("currentLivesText"), std::to_string(lives)) << when;
  };
  // Give up the level being played at the cost of a life.
  auto retry = [&] {
    g.Click("restartButton");
    g.Click("giveupbtnrestart_p");
    g.Click("tryagainbtnrestar_p");
    lives = std::max(0, lives - 1);
  };

  g.Do({"wait 2"});
  g.OpenFromMenu(1);
  for (int n = 1; n <= 20; ++n) {
    const Level& level = levels[static_cast<std::size_t>(n)];
    const std::string at = "level " + std::to_string(n);
    ASSERT_TRUE(g.Clickable("StartGame")) << at << ": " << g.Shown();
    g.Click("StartGame");

    if (n == 3) {
      // Out of lives: the panel counts down to the next one, which opens play again.
      while (lives > 0) {
        retry();
        if (lives > 0) g.Click("StartGame");
      }
      ASSERT_TRUE(g.Visible("noLivePanel")) << at;
      EXPECT_EQ(g.Text("getLiveTimerText"), "30:00") << at;
      g.Do({"clock +" + std::to_string(kDelay - 60), "wait 1"});
      EXPECT_EQ(g.Text("getLiveTimerText"), "01:00") << at;
      g.Do({"clock +60", "wait 1"});
      lives = 1;
      EXPECT_FALSE(g.Visible("noLivePanel")) << at << ": the life that came back opens play";
      EXPECT_EQ(g.Pref("CurrentLives"), 1) << at;
      EXPECT_EQ(g.Text("lifeManagerText"), "30:00") << at << ": the next one is counted from now";
      if (g.Clickable("StartGame")) g.Click("StartGame");
    }
    if (n == 9) {
      // Out of lives again: this time a video brings one back.
      while (lives > 0) {
        retry();
        if (lives > 0) g.Click("StartGame");
      }
      ASSERT_TRUE(g.Visible("noLivePanel")) << at;
      // At once the level's ads are not loaded yet: the button says so and nothing is lost.
      g.Click("GetLifeThroughRewardedAd");
      EXPECT_EQ(g.Text("lifeAdStatusText"), "No video right now") << at;
      EXPECT_EQ(g.Pref("CurrentLives"), 0) << at;
      g.Do({"wait 3"});
      g.Click("GetLifeThroughRewardedAd");
      g.Do({"wait 3", "idle 60"});
      lives = 1;
      EXPECT_EQ(g.Pref("CurrentLives"), 1) << at;
      EXPECT_FALSE(g.Visible("noLivePanel")) << at;
      g.Click("StartGame");
    }
    if (!revived && coins >= kRevive && !level.lose.empty()) {
      // A lot filled on purpose, revived for coins: the cars go back and play goes on.
      for (const std::string& car : level.lose) g.Tap(car);
      ASSERT_TRUE(g.Visible("levelFailPanel")) << at << ": the full lot is lost";
      EXPECT_EQ(g.Text("levelFailTotalCoins"), std::to_string(coins)) << at;
      g.Click("ReviveLevel");
      g.Do({"wait 1", "idle 60"});
      coins -= kRevive;
      revived = true;
      EXPECT_EQ(g.Pref("Coin"), coins) << at << ": a revive costs what its button says";
      EXPECT_FALSE(g.Visible("levelFailPanel")) << at;
      EXPECT_TRUE(g.Clickable("restartButton")) << at << ": play goes on after the revive";
      // The boarded passengers stay boarded; start the level over for the solver's order.
      retry();
      g.Click("StartGame");
    }

    for (const std::string& car : level.win) g.Tap(car);
    g.Do({"wait 4", "idle 60"});
    ASSERT_TRUE(g.Visible("levelCompletePanel")) << at << " is not won: " << g.Shown();
    const int reward = static_cast<int>(level.model.cars.size());
    EXPECT_EQ(g.Text("levelCompleteCoinText"), std::to_string(reward)) << at;
    if (n % 2 == 1) {
      g.Click("doubleCoinButton");
      g.Do({"wait 8", "idle 60"});
      coins += 2 * reward;
      ASSERT_TRUE(g.Clickable("countinuButton")) << at << ": " << g.Shown();
      EXPECT_EQ(g.Pref("Coin"), coins) << at;
      EXPECT_EQ(g.Text("levelCompleteTotalCoins"), std::to_string(coins)) << at;
      g.Click("countinuButton");
    } else {
      ASSERT_TRUE(g.Clickable("notNowButton")) << at << ": " << g.Shown();
      g.Click("notNowButton");
      // The plain reward's coins fly into the balance before the next level opens.
      g.Do({"wait 1.5", "idle 60"});
      coins += reward;
    }
    expectProgress(n + 1, "after " + at);

    // Every few levels the game is closed, the clock moves (forward, then back), and it opens
    // again on the menu with everything kept.
    if (n % 4 == 0) {
      static const char* const moves[] = {"+7200", "-3600", "+259200", "-600", "+86400"};
      const std::string move = moves[(n / 4 - 1) % 5];
      g.Do({"clock " + move, "relaunch"}, true);
      g.Do({"wait 2", "idle 60"});
      // Five lives come back in five delays after the last loss; every move of the clock here is
      // far from the last loss, or after all of them were back.
      if (std::stoi(move) > 0 && lives < kMaxLives) lives = kMaxLives;
      expectProgress(n + 1, "relaunched after " + at + " with the clock " + move);
      EXPECT_TRUE(g.Visible("MenuGameScreen")) << g.Shown();
      if (n < 20) g.OpenFromMenu(n + 1);
    }
  }
  EXPECT_TRUE(revived) << "no level of 14-20 was revived: coins " << coins;

  // Walked again with every check of the explorer after every move.
  const auto found = explore::Replay(g.Args(), g.Walk(), kContent);
  EXPECT_FALSE(found) << found->check << ": " << found->detail;
}

}  // namespace
}  // namespace zorvane::levels
