/*
 * Puts a randomly picked face on the object's sprite renderer, and does nothing without faces or a
 * renderer.
 */
#include "Source/Scripts/UI/Emoji/Emoji.h"

#include "platform/device/Random.h"
#include "platform/presentation/Renderers.h"

namespace zorvane {

void Emoji::OnFirstRun() { _spriteRenderer = Find<zv::SpriteRenderer>(); }

void Emoji::RandomEmoji() {
  if (_crashEmoji.empty()) return;
  // A scene binding may fire before the first run.
  if (!_spriteRenderer) _spriteRenderer = Find<zv::SpriteRenderer>();
  zv::SpriteRenderer* renderer = _spriteRenderer.get();
  if (!renderer) return;
  const int n = static_cast<int>(_crashEmoji.size());
  // The index must stay below n: with 3 faces, 0 to 2 are valid.
  const int i = world().Random().Range(0, n);
  renderer->sprite = _crashEmoji[static_cast<std::size_t>(i)];
}

}  // namespace zorvane
