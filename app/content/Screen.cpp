#include "app/content/Screen.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace zorvane::levels {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

// What the player knows, and what is still hidden (as counts by kind).
struct View {
  Play play;                              // gone cars, parked kinds, front group index
  std::vector<int> front;                 // per queue: kind of the car at its mouth, -1 none
  std::vector<std::vector<int>> hiddenQ;  // per queue: kinds still hidden in it
  std::vector<std::vector<int>> shown;    // groups from the front on that are shown: waiting kinds
  std::vector<int> hiddenP;               // passengers not yet shown, by kind
};

class Search {
 public:
  Search(const Lot& lot, long long nodes) : lot_(lot), rules_(lot), nodes_(nodes) {}

  ScreenVerdict Run() {
    if (!rules_.Fits()) return ScreenVerdict::Unknown;
    View v;
    v.play = rules_.Start();
    v.hiddenP.assign(U(rules_.Kinds()) + 1, 0);
    v.front.assign(lot_.queues.size(), -1);
    v.hiddenQ.assign(lot_.queues.size(), std::vector<int>(U(rules_.Kinds()), 0));
    for (std::size_t q = 0; q < lot_.queues.size(); ++q)
      for (std::size_t k = 0; k < lot_.queues[q].size(); ++k) {
        const int kind = rules_.KindOf(lot_.queues[q][k]);
        if (k == 0) v.front[q] = kind;
        else ++v.hiddenQ[q][U(kind)];
      }
    // Passenger kinds: those of the cars, or one kind past them for passengers no car can take.
    for (std::size_t g = 0; g < lot_.groups.size(); ++g) {
      std::vector<int> kinds;
      for (const auto& p : lot_.groups[g]) kinds.push_back(KindOfPassenger(p));
      if (static_cast<int>(g) < lot_.shownGroups) {
        std::sort(kinds.begin(), kinds.end());
        v.shown.push_back(kinds);
      } else {
        for (int k : kinds) ++v.hiddenP[U(k)];
      }
    }
    const int r = Win(v);
    return r == 1 ? ScreenVerdict::Yes : r == 0 ? ScreenVerdict::No : ScreenVerdict::Unknown;
  }

 private:
  int KindOfPassenger(const Passenger& p) const {
    for (int i = 0; i < rules_.Cars(); ++i)
      if (lot_.cars[U(i)].color == p.color && lot_.cars[U(i)].reserve == p.reserve) return rules_.KindOf(i);
    return rules_.Kinds();
  }
  int Groups() const { return static_cast<int>(lot_.groups.size()); }

  std::string Key(const View& v) const {
    std::string k(reinterpret_cast<const char*>(v.play.gone.data()), sizeof v.play.gone);
    k.append(reinterpret_cast<const char*>(v.play.parked.data()), U(rules_.Kinds()));
    k.push_back(static_cast<char>(v.play.group));
    for (int f : v.front) k.push_back(static_cast<char>(f));
    for (const auto& h : v.hiddenQ)
      for (int c : h) k.push_back(static_cast<char>(c));
    for (const auto& g : v.shown) {
      k.push_back('|');
      for (int c : g) k.push_back(static_cast<char>(c));
    }
    k.push_back('#');
    for (int c : v.hiddenP) k.push_back(static_cast<char>(c));
    return k;
  }

  // 1: a way wins whatever is hidden; 0: none does; -1: out of budget.
  int Win(const View& v) {
    if (v.play.group >= Groups()) return 1;
    if (v.play.parkedCount >= lot_.points) return 0;
    if (--nodes_ < 0) return -1;
    const std::string key = Key(v);
    if (auto it = memo_.find(key); it != memo_.end()) return it->second;
    bool unknown = false;
    int result = 0;
    for (int car = 0; car < rules_.Cars() && result == 0; ++car) {
      if (!rules_.CanLeave(v.play, car) || !rules_.Representative(v.play, car)) continue;
      const int r = Tap(v, car);
      if (r == 1) result = 1;
      if (r < 0) unknown = true;
    }
    if (result == 0 && unknown) return -1;
    memo_.emplace(key, static_cast<char>(result));
    return result;
  }

  int Tap(const View& from, int car) {
    View v = from;
    const LotCar& c = lot_.cars[U(car)];
    const int kind = c.queue < 0 ? rules_.KindOf(car) : v.front[U(c.queue)];
    v.play.gone[U(car >> 6)] |= std::uint64_t{1} << (car & 63);
    ++v.play.parked[U(kind)];
    ++v.play.parkedCount;
    ++v.play.taps;
    if (c.queue < 0) return Board(v);
    // The next car of the queue rolls in: any of its hidden kinds.
    const auto q = U(c.queue);
    if (static_cast<std::size_t>(c.queuePos) + 1 >= lot_.queues[q].size()) {
      v.front[q] = -1;
      return Board(v);
    }
    bool unknown = false;
    for (int k = 0; k < rules_.Kinds(); ++k) {
      if (v.hiddenQ[q][U(k)] == 0) continue;
      View w = v;
      w.front[q] = k;
      --w.hiddenQ[q][U(k)];
      const int r = Board(w);
      if (r == 0) return 0;
      if (r < 0) unknown = true;
    }
    return unknown ? -1 : 1;
  }

  // Boarding as the game does it; when the queue moves up and a hidden group comes into view,
  // every mix of the hidden passengers it can hold.
  int Board(View& v) {
    for (;;) {
      if (v.play.group >= Groups()) return 1;
      auto& waiting = v.shown.front();
      for (std::size_t s = 0; s < waiting.size();) {
        if (waiting[s] < rules_.Kinds() && v.play.parked[U(waiting[s])] > 0) {
          --v.play.parked[U(waiting[s])];
          --v.play.parkedCount;
          waiting.erase(waiting.begin() + static_cast<long>(s));
        } else {
          ++s;
        }
      }
      if (!waiting.empty()) return Win(v);
      v.shown.erase(v.shown.begin());
      ++v.play.group;
      const int next = v.play.group + static_cast<int>(v.shown.size());
      if (v.play.group >= Groups()) return 1;
      if (static_cast<int>(v.shown.size()) < 2 && next < Groups()) return Reveal(v, lot_.groups[U(next)].size());
    }
  }

  int Reveal(View& v, std::size_t size) {
    std::vector<int> pick;
    bool unknown = false;
    int verdict = 1;
    auto choose = [&](auto&& self, int from) -> void {
      if (verdict == 0) return;
      if (pick.size() == size) {
        View w = v;
        w.shown.push_back(pick);
        for (int k : pick) --w.hiddenP[U(k)];
        const int r = Board(w);
        if (r == 0) verdict = 0;
        if (r < 0) unknown = true;
        return;
      }
      for (int k = from; k < static_cast<int>(v.hiddenP.size()); ++k) {
        const int used = static_cast<int>(std::count(pick.begin(), pick.end(), k));
        if (v.hiddenP[U(k)] <= used) continue;
        pick.push_back(k);
        self(self, k);
        pick.pop_back();
      }
    };
    choose(choose, 0);
    if (verdict == 0) return 0;
    return unknown ? -1 : 1;
  }

  const Lot& lot_;
  Rules rules_;
  long long nodes_;
  std::unordered_map<std::string, char> memo_;
};

}  // namespace

ScreenVerdict WinnableFromScreen(const Lot& lot, long long nodes) { return Search(lot, nodes).Run(); }

}  // namespace zorvane::levels
