#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zorvane::explore {

// One player move: the script lines it runs. Escapes (a relaunch, the network switched) are moves
// a player makes outside the game, so they never count as a way forward out of a dead end.
struct Action {
  std::vector<std::string> lines;
  bool escape = false;
  bool probe = false;  // one of the systematic tries of a dead-end search
};

// A broken promise found while playing.
struct Finding {
  std::uint32_t seed = 0;
  std::string check;                // short name, e.g. "stacked-cars"
  std::string detail;               // what was seen
  std::vector<std::string> args;    // simulator options
  std::vector<Action> actions;      // the moves that lead there
  std::vector<std::string> script;  // every line run, waits for slow screens included
  int steps = 0;                    // moves played before it, before shrinking
};

struct Config {
  std::string content;         // content folder
  int steps = 300;             // moves per seed
  double cpuPerSeed = 0;       // seconds of CPU per seed before it stops early; 0: no limit
  double shrinkCpu = 5;        // seconds of CPU to spend shrinking a finding; 0: no shrinking
  std::set<std::string> skip;  // checks to leave out, to look past a fault already known
  // Simulator options that replace the seed's own draw of the same option (say "--ads nofill",
  // "--offline", "--clock ..."), to soak the game under one condition.
  std::vector<std::string> force;
  bool farClock = false;  // the walk also sets the clock back, and forward by days
  bool keys = false;      // the walk also presses Esc and Enter
  bool kills = false;     // the walk also kills the game (no quit reaches it) and starts it again
  bool junk = false;      // the walk also edits saved progress by hand while the game is closed
};

// The options with `force` laid over them: a forced option replaces the one in `args`.
std::vector<std::string> Overlay(std::vector<std::string> args, const std::vector<std::string>& force);

// The seed's options with `force` laid over them: a forced option replaces the drawn one.
std::vector<std::string> OptionsFor(std::uint32_t seed, const std::vector<std::string>& force);

// The simulator options drawn for a seed: ad and analytics behaviour, network, saved progress.
std::vector<std::string> OptionsFor(std::uint32_t seed);

// Plays `seed` from a cold launch; the first finding, if any. `movesPlayed` gets the number of
// moves made (fewer than config.steps when the CPU limit stopped it), `script` every line run.
std::optional<Finding> Explore(std::uint32_t seed, const Config& config, int* movesPlayed = nullptr,
                               std::vector<std::string>* script = nullptr);

// Plays the moves again with every check; the first finding, if any. A dead end is looked for
// after the last move when `probeAtEnd` is set. A line the game no longer takes (a control that
// is not there) ends the replay with the check "refused".
std::optional<Finding> Replay(const std::vector<std::string>& args, const std::vector<Action>& actions,
                              const std::string& content, bool probeAtEnd = false,
                              const std::set<std::string>& skip = {});

// Fewer moves that still give a finding of the same check, within config.shrinkCpu.
Finding Shrink(const Finding& f, const Config& config);

// The finding as a script file for zorvane-sim (options in its first comment lines).
std::string Format(const Finding& f);

// Reads a file written by Format back: its options and moves, and whether it ends in a dead end
// to be looked for again.
bool ParseScript(const std::string& text, std::vector<std::string>& args, std::vector<Action>& actions,
                 bool& probeAtEnd, std::string& error);

// The game from a cold launch with every check of the explorer after every move, for a player of
// another kind (tools/explore/Journey) that chooses its own moves.
class CheckedGame {
 public:
  CheckedGame(const std::vector<std::string>& args, const std::string& content, const std::set<std::string>& skip = {});
  ~CheckedGame();
  // Runs the move and checks what follows; the first finding, if any (a line the game does not
  // take is the finding "refused").
  std::optional<Finding> Do(const Action& a);
  // The dead-end search of the explorer from here: a finding when nothing moves the game on.
  std::optional<Finding> Probe();
  // A finding of the caller's own check, with the walk that led here.
  Finding Here(const std::string& check, const std::string& detail) const;
  const nlohmann::json& State() const;  // what `dump` prints, as of the last move
  const nlohmann::json& Reach() const;  // what a player can reach, as of the last move
  std::vector<std::string> Moves() const;  // every click and tap a player can make now
  int Moved() const;                       // moves made so far

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zorvane::explore
