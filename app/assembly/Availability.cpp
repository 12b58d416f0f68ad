/*
 * Decides on each tap whether to run an operation or display the reason it cannot run, and keeps
 * the control's colours matching its availability. A displayed reason is cleared by the frame
 * update once its time is up.
 */
#include "app/assembly/Availability.h"

namespace zorvane::assembly {

void Availability::Tap(const std::function<void()>& op) {
  const char* reason = why ? why() : nullptr;
  zv::Text* text = message.get();
  if (reason && text) {
    text->text = reason;
    _messageUntil = world().Time() + kMessageSeconds;
  } else if (op) {
    op();
  }
  // The operation may have changed what `why` answers, so the look is updated without waiting for
  // the next frame.
  Refresh();
}

void Availability::OnFrame() {
  Refresh();
  // A negative time means no message is pending; a refusal at 10.0 seconds is cleared from 12.5
  // on.
  if (_messageUntil >= 0.0 && world().Time() >= _messageUntil) {
    _messageUntil = -1.0;
    if (zv::Text* text = message.get()) text->text.clear();
  }
}

void Availability::Refresh() {
  const bool available = Available();
  // _refreshed lets the first call through: _shownAvailable starts as true, so an available
  // control would otherwise never get its initial colours.
  if (_refreshed && available == _shownAvailable) return;
  _refreshed = true;
  _shownAvailable = available;
  if (zv::Image* image = Find<zv::Image>()) image->color = available ? liveColour : offColour;
  // The caption fades with the button.
  for (std::size_t i = 0; i < transform().ChildCount(); ++i)
    if (zv::GameObject* child = transform().Child(i))
      if (zv::Text* label = child->Find<zv::Text>()) label->color.w = available ? 1.0f : 0.6f;
}

}  // namespace zorvane::assembly
