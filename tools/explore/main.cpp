// zorvane-explore: plays the assembled game by random moves and reports broken promises.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "tools/explore/Explorer.h"
#include "tools/explore/Journey.h"

namespace {

// Turns command-line options into one of three runs and reports the result through the exit
// status. The option loop fills one shared Config plus a few locals and stops with status 2 at the
// first option it cannot accept. After it, a replay script takes precedence over a journey, and a
// journey over the default random walk. Journeys and walks go through the seeds one by one, print
// each result as it comes, and may save findings to disk. An exception thrown during a run also
// ends in status 2, so status 1 is left for findings.
constexpr const char* kUsage =
    "usage: zorvane-explore [--seeds A-B|A,B,...] [--steps N] [--cpu S] [--shrink-cpu S] [--out DIR]\n"
    "                       [--skip CHECK,...] [--walk DIR] [--content DIR] [SIM OPTIONS] [--far-clock] [--keys] "
    "[--kills] [--junk]\n"
    "       zorvane-explore --journey good|poor|offline [--levels N] [--seeds ...] [--cpu S] [--log] [SIM OPTIONS]\n"
    "       zorvane-explore --replay FILE [--content DIR]\n"
    "  --seeds      seeds to play (default 1-5)\n"
    "  --steps      moves per seed (default 300, or $ZV_EXPLORE_STEPS)\n"
    "  --cpu        seconds of CPU per seed before it stops early (default: no limit)\n"
    "  --shrink-cpu seconds of CPU to shrink each finding (default 5; 0 prints the walk as it was)\n"
    "  --out        also write each finding to DIR/seed-N.sim\n"
    "  --skip       leave these checks out, to look past faults already known; CHECK@WORD\n"
    "               leaves out only the findings of CHECK whose message holds WORD\n"
    "  --ads MODE, --analytics MODE, --online, --offline, --clock TIME, --utc-offset OFF, --set KEY=VALUE,\n"
    "  --fps N      play every seed with this simulator option in place of its own draw\n"
    "  --far-clock  the walk also sets the clock back, and forward by days\n"
    "  --keys       the walk also presses Esc and Enter\n"
    "  --kills      the walk also kills the game (no quit reaches it) and starts it again\n"
    "  --junk       the walk also edits saved progress by hand (counts out of range) and relaunches\n"
    "  --walk       also write every seed's whole walk to DIR/walk-N.sim (to see what it played)\n"
    "  --replay     play a finding's script again with every check\n"
    "  --journey    play whole games as a player of this kind: levels won in a row from a fresh\n"
    "               install with mistakes, losses, boosters and time away (see the README)\n"
    "  --levels     levels a journey wins (default 100; more plays past the last one)\n"
    "  --log        print a line for every level a journey plays\n"
    "Exit status: 0 nothing found, 1 findings, 2 bad options.\n";

// Appends to out, so a repeated --seeds adds to the earlier list, and duplicates stay. "3-5,9"
// gives 3, 4, 5, 9. An empty string leaves nothing in out and is refused.
bool ParseSeeds(const std::string& s, std::vector<std::uint32_t>& out) {
  std::istringstream in(s);
  for (std::string part; std::getline(in, part, ',');) {
    const auto dash = part.find('-');
    char* end = nullptr;
    const unsigned long a = std::strtoul(part.c_str(), &end, 10);
    if (dash == std::string::npos) {
      if (*end) return false;
      out.push_back(static_cast<std::uint32_t>(a));
      continue;
    }
    // The first number must end exactly at the dash. This refuses "1x-5", and also "-5", where
    // strtoul takes the dash as a sign and ends beyond it.
    if (end != part.c_str() + dash) return false;
    const unsigned long b = std::strtoul(part.c_str() + dash + 1, &end, 10);
    // b < a is tested before the subtraction, because b - a is unsigned and would wrap to a huge
    // value for "5-3". The width limit keeps a mistyped range from filling memory.
    if (*end || b < a || b - a > 1000000) return false;
    for (unsigned long i = a; i <= b; ++i) out.push_back(static_cast<std::uint32_t>(i));
  }
  return !out.empty();
}

bool ParseSeconds(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // The empty test is needed because strtod on "" stops at once on the terminator, which looks
  // like a full parse. NaN fails out >= 0 and is refused too. out is overwritten even when the
  // result is false.
  return !s.empty() && !*end && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zorvane::explore;
  Config config;
  config.content = ZV_DEFAULT_CONTENT;
  // Read before the options, so that --steps overrides the environment.
  if (const char* env = std::getenv("ZV_EXPLORE_STEPS")) config.steps = std::atoi(env);
  std::vector<std::uint32_t> seeds;
  std::string out, replay, walk, journey;
  int journeyLevels = 100;
  bool journeyLog = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument by moving the loop's own i forward, so call it exactly once per
    // option that needs a value. It takes whatever follows, even another option: "--out --keys"
    // makes "--keys" the directory.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "zorvane-explore: " << a << " needs a value\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    double d = 0;
    if (a == "--seeds") {
      // The comma operator prints the message, then yields 2 as the return value. The other checks
      // below use the same form.
      if (!ParseSeeds(value(), seeds)) return std::cerr << "zorvane-explore: --seeds expects A-B or A,B,...\n", 2;
    } else if (a == "--steps") {
      config.steps = std::atoi(value().c_str());
      if (config.steps <= 0) return std::cerr << "zorvane-explore: --steps needs a positive count\n", 2;
    } else if (a == "--cpu") {
      if (!ParseSeconds(value(), config.cpuPerSeed)) return std::cerr << "zorvane-explore: --cpu needs seconds\n", 2;
    } else if (a == "--shrink-cpu") {
      if (!ParseSeconds(value(), d)) return std::cerr << "zorvane-explore: --shrink-cpu needs seconds\n", 2;
      config.shrinkCpu = d;
    } else if (a == "--out") {
      out = value();
    } else if (a == "--skip") {
      std::istringstream in(value());
      for (std::string c; std::getline(in, c, ',');)
        if (!c.empty()) config.skip.insert(c);
    } else if (a == "--ads" || a == "--analytics" || a == "--clock" || a == "--utc-offset" || a == "--set" ||
               a == "--fps") {
      // The option and its value go in as two neighbouring entries, in command-line order, and the
      // value is not checked here.
      config.force.push_back(a);
      config.force.push_back(value());
    } else if (a == "--online" || a == "--offline") {
      config.force.push_back(a);
    } else if (a == "--far-clock") {
      config.farClock = true;
    } else if (a == "--keys") {
      config.keys = true;
    } else if (a == "--kills") {
      config.kills = true;
    } else if (a == "--junk") {
      config.junk = true;
    } else if (a == "--walk") {
      walk = value();
    } else if (a == "--content") {
      config.content = value();
    } else if (a == "--replay") {
      replay = value();
    } else if (a == "--journey") {
      journey = value();
      Profile p;
      // p is thrown away: this lookup only checks the name before any seed is played. The profile
      // is looked up again for each seed.
      if (!ProfileNamed(journey, p)) return std::cerr << "zorvane-explore: --journey takes good, poor or offline\n", 2;
    } else if (a == "--levels") {
      journeyLevels = std::atoi(value().c_str());
      if (journeyLevels <= 0) return std::cerr << "zorvane-explore: --levels needs a positive count\n", 2;
    } else if (a == "--log") {
      journeyLog = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "zorvane-explore: unknown option " << a << "\n" << kUsage;
      return 2;
    }
  }

  try {
    if (!replay.empty()) {
      std::ifstream f(replay);
      if (!f) return std::cerr << "zorvane-explore: cannot open " << replay << "\n", 2;
      std::stringstream text;
      text << f.rdbuf();
      std::vector<std::string> args;
      std::vector<Action> actions;
      bool probe = false;
      std::string error;
      if (!ParseScript(text.str(), args, actions, probe, error))
        return std::cerr << "zorvane-explore: " << replay << ": " << error << "\n", 2;
      // Only --content and --skip carry over from the command line here; the options and moves
      // come from the script.
      auto found = Replay(args, actions, config.content, probe, config.skip);
      if (!found) {
        std::cout << replay << ": nothing found\n";
        return 0;
      }
      std::cout << replay << ": " << found->check << ": " << found->detail << "\n";
      // A refused script counts as bad input, not as a finding, hence status 2.
      return found->check == "refused" ? 2 : 1;
    }

    if (seeds.empty()) seeds = {1, 2, 3, 4, 5};
    if (!journey.empty()) {
      int findings = 0;
      for (std::uint32_t seed : seeds) {
        // Built anew for each seed because Journey takes it by reference and fills its log; a
        // shared one would carry lines from one seed to the next.
        JourneyConfig jc;
        jc.content = config.content;
        ProfileNamed(journey, jc.profile);
        jc.levels = journeyLevels;
        jc.cpu = config.cpuPerSeed;
        jc.skip = config.skip;
        jc.force = config.force;
        jc.junk = config.junk;
        const JourneyReport r = Journey(seed, jc);
        if (journeyLog)
          for (const auto& l : jc.log) std::cout << "  " << l << "\n";
        std::cout << "journey " << journey << " seed " << seed << ": " << r.levelsWon << " levels won"
                  << (r.stoppedEarly ? " (stopped by the CPU limit)" : "") << ", " << r.dailyWon << " daily, "
                  << r.moves << " moves, " << r.taps << " taps (" << r.mistakes << " off the solver's order), "
                  << r.losses << " losses, " << r.revives << " revives, " << r.retries << " retries, " << r.outOfLives
                  << " times out of lives (" << r.lifeAds << " ads, " << r.lifeWaits << " waits), " << r.undos
                  << " undos, " << r.spots << " extra spots, " << r.hints << " hints, " << r.doubled << " doubled, "
                  << r.relaunches << " relaunches, " << r.pauses << " pauses, " << r.homes << " homes in play, "
                  << r.packs << " undo packs, " << r.seconds << " s; slowest load "
                  << (r.slowestLevel ? "level " + std::to_string(r.slowestLevel) : std::string("the daily level"))
                  << " " << r.slowestLoad * 1000 << " ms (median " << r.medianLoad * 1000 << " ms)" << std::endl;
        if (r.finding) {
          ++findings;
          std::cout << "seed " << seed << ": FOUND " << r.finding->check << ": " << r.finding->detail << "\n";
          if (!out.empty()) {
            std::filesystem::create_directories(out);
            // The temporary stream closes at the end of this statement, so the script is on disk
            // before the next seed starts. Journey findings are written as found, without
            // shrinking.
            std::ofstream(out + "/journey-" + std::to_string(seed) + ".sim") << Format(*r.finding);
          }
        }
      }
      std::cout << seeds.size() << " journey(s), " << findings << " finding(s)\n";
      return findings ? 1 : 0;
    }
    if (!out.empty()) std::filesystem::create_directories(out);
    if (!walk.empty()) std::filesystem::create_directories(walk);
    // Keyed by check name, so the summary lists checks alphabetically, with seeds in the order
    // played.
    std::map<std::string, std::vector<std::uint32_t>> found;
    for (std::uint32_t seed : seeds) {
      // Processor time, not wall time. It is read again before shrinking, so the printed seconds
      // leave the shrinking out.
      const std::clock_t start = std::clock();
      int moves = 0;
      std::vector<std::string> played;
      // Moves are recorded only when --walk asks for them; otherwise a null pointer is passed.
      auto f = Explore(seed, config, &moves, walk.empty() ? nullptr : &played);
      if (!walk.empty()) {
        // Written before the result is looked at, so seeds without a finding get their walk file
        // too.
        std::ofstream w(walk + "/walk-" + std::to_string(seed) + ".sim");
        w << "# options:";
        for (const auto& o : OptionsFor(seed, config.force))
          w << " " << (o.find(' ') == std::string::npos ? o : "\"" + o + "\"");
        w << "\n";
        for (const auto& l : played) w << l << "\n";
      }
      const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
      if (!f) {
        // Fewer moves than asked, with no finding, is taken as a CPU stop: 120 moves out of 300
        // steps prints the note.
        std::cout << "seed " << seed << ": nothing found in " << moves << " moves"
                  << (moves < config.steps ? " (stopped by the CPU limit)" : "") << ", " << cpu << " s" << std::endl;
        continue;
      }
      // The summary groups by the check of the shrunk finding. With --shrink-cpu 0 the walk is
      // kept whole.
      const Finding shrunk = config.shrinkCpu > 0 ? Shrink(*f, config) : *f;
      found[shrunk.check].push_back(seed);
      std::cout << "seed " << seed << ": FOUND " << shrunk.check << ": " << shrunk.detail << "\n"
                << "---- reproduce: zorvane-sim OPTIONS SCRIPT, options and script below\n"
                << Format(shrunk) << "----" << std::endl;
      if (!out.empty()) std::ofstream(out + "/seed-" + std::to_string(seed) + ".sim") << Format(shrunk);
    }
    // A seed adds at most one finding, so n is also the number of seeds that failed: one check
    // with seeds 1 and 4 and another with seed 2 give 3.
    std::size_t n = 0;
    for (const auto& [check, s] : found) n += s.size();
    std::cout << seeds.size() << " seed(s), " << n << " finding(s)";
    for (const auto& [check, s] : found) {
      std::cout << "\n  " << check << ":";
      for (auto seed : s) std::cout << " " << seed;
    }
    std::cout << "\n";
    return n ? 1 : 0;
  } catch (const std::exception& e) {
    // Reached, for example, when create_directories cannot make an output directory. The remaining
    // seeds are not played and no summary is printed.
    std::cerr << "zorvane-explore: " << e.what() << "\n";
    return 2;
  }
}
