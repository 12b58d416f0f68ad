#pragma once
// The hint booster: the level's solver run on the lot as it stands, a slice per frame, naming the
// next car of a winning order, or saying that no winning order is left.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/assembly/LevelBuilder.h"
#include "app/content/Solver.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace zv {
class Text;
class TextLabel3D;
}  // namespace zv

namespace zorvane::assembly {

class HintController : public zv::Component {
 public:
  static zv::Ref<HintController> instance;  // the game scene's, set when it is set up

  static constexpr int kPrice = 40;                  // coins for a hint that names a car
  static constexpr long long kNodesPerFrame = 2000;  // positions a frame's slice may expand
  static constexpr double kSecondsPerFrame = 0.002;  // and the time it may take
  static constexpr long long kMaxNodes = 8'000'000;  // past this the hint gives up (and costs nothing)
  // The room of the search's table, taken when the level is set up where the hint is offered, so
  // that no frame of play allocates for it. The shipped lots reach a few thousand positions; a
  // search that needs more says it cannot decide. Tests shrink it to reach that case.
  static constexpr std::size_t kTableBytes = std::size_t{4} << 20;
  static std::size_t tableBytes;

  enum class State { Idle, Waiting, Searching, Shown, NoWin, GaveUp };

  zv::Ref<zv::Text> statusText;        // what the hint says
  zv::Ref<zv::GameObject> noWinPanel;  // undo or restart, once no winning order is left
  zv::Ref<zv::GameObject> marker;      // stands over the car to tap
  zv::Ref<zv::TextLabel3D> markerLabel;

  // The level in play: its file, its template and the objects built from them.
  void Setup(const content::LevelData& level, const content::LotTemplate& lot, const BuiltLevel& built);
  // The button: a search from the lot as it stands, once nothing moves.
  void Ask();
  // Why the button cannot act now, or null.
  const char* WhyNot() const;
  void CloseNoWin();

  State state() const { return state_; }
  // The id of the car the hint names while it shows, else empty.
  const std::string& HintedCar() const { return hinted_; }

  // The live lot as a position of the solver: cars gone (parked or away), parked cars by kind,
  // the front group and its waiting seats, the points switched on. False while something moves
  // or boards, or when the lot cannot be read (`error` says what).
  bool Capture(levels::Play& out, int& points, std::string* error = nullptr) const;

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  bool Busy() const;
  bool VideoToPay() const;
  void Start();
  void Show(const std::string& car);
  void Hide();
  int CarIndex(const zv::GameObject* obj) const;

  std::unique_ptr<levels::Lot> lot_;
  std::unique_ptr<levels::Rules> rules_;    // for the kinds of car
  std::unique_ptr<levels::Solver> solver_;  // its dead positions stay known while the points stay
  int solverPoints_ = -1;
  std::size_t carried_ = 0;                    // losses known from earlier questions when this one was asked
  bool retried_ = false;                       // a full table was emptied of them once for this question
  // A black car stands freed while the car that freed it is back in the lot (an undo took that one
  // back, and a freed car stays free): the solver holds it blocked, so its "no way to win" may be
  // wrong there, and the hint says it cannot decide instead.
  bool freedAhead_ = false;
  std::vector<zv::Ref<zv::GameObject>> cars_;  // by the lot's car index
  std::vector<zv::Ref<zv::GameObject>> points_;
  State state_ = State::Idle;
  levels::Play asked_{};  // the position the hint answers
  long long spent_ = 0;
  std::string hinted_;
  bool ready_ = false;
  bool paidByVideo_ = false;  // a video was watched for the next answer that names a car
  mutable std::string why_;
  mutable std::optional<zv::StoredInt> coins_;  // WhyNot's, made on its first call
};

}  // namespace zorvane::assembly
