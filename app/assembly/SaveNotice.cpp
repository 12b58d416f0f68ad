/*
 * Turns the store's save report into words and keeps one panel in step with it. BuildSaveNotice
 * makes the panel, text and button once and hands them to the component; from then on OnFrame
 * compares the report's version with the last one drawn and calls Refresh when they differ or a
 * timed message has run out. Refresh puts the save problem and the start-up news together and
 * sizes, fills, shows or hides the panel to suit. The button only tells the store, so the panel
 * follows through the report like any other change.
 */
#include "app/assembly/SaveNotice.h"

#include "Scripts/UiText.h"
#include "app/assembly/UiKit.h"
#include "platform/store/Store.h"

namespace zorvane::assembly {

// The empty string is a signal, not just blank text: Refresh takes it to mean that saving works. A
// value that no case names ends up as the disk error line.
std::string SaveProblemText(const zv::SaveReport& r) {
  using P = zv::SaveProblem;
  switch (r.problem) {
    case P::None:
      return "";
    case P::DiskFull:
      return Tr(Ui::SaveDiskFull);
    case P::Locked:
      return Tr(Ui::SaveLocked);
    case P::DiskError:
      return Tr(Ui::SaveDiskError);
    case P::Damaged:
      return Tr(Ui::SaveDamaged);
    case P::NotAStore:
      return Tr(Ui::SaveNotAStore);
    case P::ReadOnly:
      return Tr(Ui::SaveReadOnly);
    case P::FolderNotMade:
      return Tr(Ui::SaveFolderNotMade, {r.problemDetail});
    case P::FolderReadOnly:
      return Tr(Ui::SaveFolderReadOnly, {r.problemDetail});
    case P::NoFolder:
      return Tr(Ui::SaveNoFolder);
    case P::AlreadyRunning:
      return Tr(Ui::SaveAlreadyRunning);
    case P::StorageOff:
      return Tr(Ui::SaveStorageOff);
    case P::StorageFull:
      return Tr(Ui::SaveStorageFull);
  }
  return Tr(Ui::SaveDiskError);
}

namespace {

// Only exactly 1 takes the singular. A count of 0 would read as many, so the damaged and
// not-a-store cases below pick another sentence before they get here.
std::string Values(std::size_t n) {
  return n == 1 ? Tr(Ui::SaveValuesOne) : Tr(Ui::SaveValuesMany, {std::to_string(n)});
}

}  // namespace

std::string SaveStartupText(const zv::SaveReport& r) {
  using S = zv::SaveStartup;
  // Built whatever the case, but only the three cases that end with the kept file's place append
  // it.
  const std::string kept = Tr(Ui::SaveStartKeptAs, {r.asideFolder, r.asideName});
  switch (r.startup) {
    case S::None:
      return "";
    case S::NoFolder:
      return Tr(Ui::SaveStartNoFolder);
    case S::FolderNotMade:
      return Tr(Ui::SaveStartFolderNotMade, {r.problemDetail, r.startupReason});
    case S::FolderReadOnly:
      return Tr(Ui::SaveStartFolderReadOnly, {r.problemDetail, r.startupReason});
    case S::AlreadyRunning:
      return Tr(Ui::SaveStartAlreadyRunning);
    case S::CannotMoveAside: {
      // The cause comes from the current problem, not from the start-up state; anything but the
      // three named here reads as a disk error.
      const std::string cause = r.problem == zv::SaveProblem::Damaged     ? Tr(Ui::SaveCauseDamaged)
                                : r.problem == zv::SaveProblem::NotAStore ? Tr(Ui::SaveCauseNotAStore)
                                : r.problem == zv::SaveProblem::ReadOnly  ? Tr(Ui::SaveCauseReadOnly)
                                                                          : Tr(Ui::SaveCauseDiskError);
      return Tr(Ui::SaveStartCannotMoveAside, {cause, r.startupReason});
    }
    case S::CopiedReadOnly:
      return Tr(Ui::SaveStartCopiedReadOnly, {Values(r.recovered)}) + " " + kept;
    case S::Damaged:
      return (r.recovered == 0 ? Tr(Ui::SaveStartDamagedNothing) : Tr(Ui::SaveStartDamaged, {Values(r.recovered)})) +
             " " + kept;
    case S::NotAStore:
      return (r.recovered == 0 ? Tr(Ui::SaveStartNotAStoreNothing)
                               : Tr(Ui::SaveStartNotAStore, {Values(r.recovered)})) +
             " " + kept;
  }
  return "";
}

// The cast gives null for a store that keeps no save status, so callers test for it.
zv::SaveStatus* SaveNotice::Status() const { return dynamic_cast<zv::SaveStatus*>(&world().Store()); }

void SaveNotice::OnFrame() {
  zv::SaveStatus* status = Status();
  if (!status) return;
  const double now = world().Time();
  // Only a change of the report (or the end of "saved again") rebuilds the text.
  if (status->ReportVersion() != seen_ || (showingSavedAgain_ && now >= savedAgainUntil_)) Refresh(now);
}

// Needs a store with a status: OnFrame has checked that before it calls.
void SaveNotice::Refresh(double now) {
  zv::SaveStatus* status = Status();
  seen_ = status->ReportVersion();
  const zv::SaveReport r = status->Report();
  // A scene built after the save recovered does not repeat the news.
  if (primed_ && r.savedAgain != savedAgainSeen_) savedAgainUntil_ = now + savedAgainSeconds;
  // Stored on the first refresh too, after the comparison. If the count is 3 then, it passes as
  // old news; a 4 seen at time 10 shows the message until 14.
  savedAgainSeen_ = r.savedAgain;
  primed_ = true;
  std::string line = SaveProblemText(r);
  // A current problem wins over the good news. Once the time is up this turns false, which also
  // stops OnFrame from refreshing on every frame.
  showingSavedAgain_ = line.empty() && now < savedAgainUntil_;
  if (showingSavedAgain_) line = Tr(Ui::SavedAgain);
  const std::string startup = SaveStartupText(r);
  if (!startup.empty()) line = line.empty() ? startup : line + "\n" + startup;
  if (text) text->text = line;
  // One line for a save problem, more room (and the OK button) for what happened at start; the
  // top edge stays put, below the heads-up buttons.
  // A save problem alone fits between the pause and home buttons.
  const bool tall = !startup.empty();
  // The position is the panel's centre, so it moves with the height: 130 high puts it at -375, 420
  // high at -520, and the top is at -310 both times.
  const zv::Vec2 size = tall ? zv::Vec2{1000.0f, 420.0f} : zv::Vec2{660.0f, 130.0f};
  if (panel)
    if (auto* rect = panel->Find<zv::RectTransform>()) {
      rect->sizeDelta = size;
      rect->anchoredPosition = {0.0f, -kTopEdge - size.y * 0.5f};
    }
  if (text)
    if (auto* rect = text->gameObject().Find<zv::RectTransform>()) {
      // In the tall form the text is 270 high and raised by 55, which leaves 20 above it and 130
      // below for the button.
      rect->sizeDelta = {size.x - 40.0f, size.y - (tall ? 150.0f : 20.0f)};
      rect->anchoredPosition = {0.0f, tall ? 55.0f : 0.0f};
    }
  if (panel) panel->SetActive(!line.empty());
  if (okButton) okButton->SetActive(tall);
}

void SaveNotice::Dismiss() {
  if (zv::SaveStatus* status = Status()) status->DismissStartup();
}

void BuildSaveNotice(zv::World& world) {
  auto* status = dynamic_cast<zv::SaveStatus*>(&world.Store());
  if (!status) return;
  UiKit ui{world};
  zv::GameObject& canvas = ui.Canvas("Save notice canvas", 1000);
  zv::GameObject& panel = ui.Node("saveNotice", canvas, kTop, {0, -SaveNotice::kTopEdge - 60}, {1000, 120});
  // Taps go through the notice to what is under it; only its button takes them.
  auto& backdrop = panel.AddComponent<zv::Image>();
  backdrop.color = {0.10f, 0.10f, 0.14f, 0.92f};
  backdrop.raycastTarget = false;
  zv::Text& text = ui.Label("saveNoticeText", panel, kCentre, {0, 0}, {960, 100}, "", 36, zv::TextAlign::Left);
  text.color = {1.0f, 0.86f, 0.45f, 1.0f};
  text.raycastTarget = false;
  // On the canvas rather than the panel, because the panel is what it switches off.
  auto& notice = canvas.AddComponent<SaveNotice>();
  zv::Ref<SaveNotice> ref(notice);
  zv::Button& ok = ui.Button("saveNoticeOk", panel, zv::Vec2{1.0f, 0.0f}, {-110, 80}, {180, 110}, Tr(Ui::SaveNoticeOk),
                             "DismissSaveNotice", [ref] {
                               if (SaveNotice* n = ref.get()) n->Dismiss();
                             });
  notice.panel = panel;
  notice.text = text;
  notice.okButton = ok.gameObject();
  panel.SetActive(false);
}

}  // namespace zorvane::assembly
