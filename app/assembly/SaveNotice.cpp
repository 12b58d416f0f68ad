#include "app/assembly/SaveNotice.h"

#include "app/assembly/UiKit.h"
#include "platform/store/Store.h"

namespace zorvane::assembly {

zv::SaveStatus* SaveNotice::Status() const { return dynamic_cast<zv::SaveStatus*>(&world().Store()); }

void SaveNotice::OnFrame() {
  zv::SaveStatus* status = Status();
  if (!status) return;
  const double now = world().Time();
  // Only a change of the report (or the end of "saved again") rebuilds the text.
  if (status->ReportVersion() != seen_ || (showingSavedAgain_ && now >= savedAgainUntil_)) Refresh(now);
}

void SaveNotice::Refresh(double now) {
  zv::SaveStatus* status = Status();
  seen_ = status->ReportVersion();
  const zv::SaveReport r = status->Report();
  // A scene built after the save recovered does not repeat the news.
  if (primed_ && r.savedAgain != savedAgainSeen_) savedAgainUntil_ = now + savedAgainSeconds;
  savedAgainSeen_ = r.savedAgain;
  primed_ = true;
  std::string line = r.problem;
  showingSavedAgain_ = line.empty() && now < savedAgainUntil_;
  if (showingSavedAgain_) line = "Progress saved again";
  if (!r.startup.empty()) line = line.empty() ? r.startup : line + "\n" + r.startup;
  if (text) text->text = line;
  if (panel) panel->SetActive(!line.empty());
  if (okButton) okButton->SetActive(!r.startup.empty());
}

void SaveNotice::Dismiss() {
  if (zv::SaveStatus* status = Status()) status->DismissStartup();
}

void BuildSaveNotice(zv::World& world) {
  auto* status = dynamic_cast<zv::SaveStatus*>(&world.Store());
  if (!status) return;
  UiKit ui{world};
  zv::GameObject& canvas = ui.Canvas("Save notice canvas", 1000);
  zv::GameObject& panel = ui.Node("saveNotice", canvas, kTop, {0, -330}, {1020, 300});
  panel.AddComponent<zv::Image>().color = {0.10f, 0.10f, 0.14f, 0.92f};
  zv::Text& text = ui.Label("saveNoticeText", panel, kCentre, {-70, 0}, {840, 280}, "", 34, zv::TextAlign::Left);
  text.color = {1.0f, 0.86f, 0.45f, 1.0f};
  auto& notice = canvas.AddComponent<SaveNotice>();
  zv::Ref<SaveNotice> ref(notice);
  zv::Button& ok = ui.Button("saveNoticeOk", panel, zv::Vec2{1.0f, 0.5f}, {-80, 0}, {130, 110}, "OK", "DismissSaveNotice",
                             [ref] {
                               if (SaveNotice* n = ref.get()) n->Dismiss();
                             });
  notice.panel = panel;
  notice.text = text;
  notice.okButton = ok.gameObject();
  panel.SetActive(false);
}

}  // namespace zorvane::assembly
