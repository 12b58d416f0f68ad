#pragma once
// The small notice at the top of every scene that tells the player about saved progress: a save
// that is failing ("Progress not saved: disk full"), that it is saved again, and what happened to
// a bad save file at start. It shows nothing while all is well, and never blocks play.
#include <cstdint>
#include <string>

#include "platform/ui/Layout.h"

#include "platform/core/World.h"
#include "platform/store/SaveStatus.h"
#include "platform/ui/Widgets.h"

namespace zorvane::assembly {

class SaveNotice : public zv::Component {
 public:
  zv::Ref<zv::GameObject> panel;     // shown while there is something to say
  zv::Ref<zv::Text> text;            // "saveNoticeText"
  zv::Ref<zv::GameObject> okButton;  // dismisses the start-up part, shown while there is one
  float savedAgainSeconds = 4.0f;    // how long "Progress saved again" stays
  // Canvas units from the top of the screen to the notice: below the heads-up bars and buttons.
  static constexpr float kTopEdge = 310.0f;

  void Dismiss();

 protected:
  void OnFrame() override;

 private:
  zv::SaveStatus* Status() const;
  void Refresh(double now);

  uint64_t seen_ = 0;
  uint64_t savedAgainSeen_ = 0;
  double savedAgainUntil_ = -1.0;
  bool showingSavedAgain_ = false;
  bool primed_ = false;
};

// The line that says what keeps progress from being saved, in the game's words ("" for none).
std::string SaveProblemText(const zv::SaveReport& report);

// What happened to saved progress at start, in the game's words ("" for nothing).
std::string SaveStartupText(const zv::SaveReport& report);

// Builds the notice on a canvas of its own above everything else of the scene. Stores that
// cannot fail (in memory) get nothing.
void BuildSaveNotice(zv::World& world);

}  // namespace zorvane::assembly
