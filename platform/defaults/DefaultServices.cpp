/*
 * Gives every service slot the caller left null a default object, keeps ownership of those objects
 * in owned_, and passes through the services already set.
 */
#include "platform/defaults/DefaultServices.h"

#include "platform/device/Device.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"

namespace zv {

WorldServices DefaultServices::Fill(WorldServices s) {
  auto own = [this](auto ptr) {
    // Taken before the move below, which leaves ptr null.
    auto* raw = ptr.get();
    // The shared_ptr<void> keeps the deleter of the concrete type, so one list can own unrelated
    // services.
    owned_.push_back(std::shared_ptr<void>(std::move(ptr)));
    return raw;
  };
  if (!s.store) s.store = own(std::make_unique<MemoryStore>());
  if (!s.clock) s.clock = own(std::make_unique<FakeClock>());
  if (!s.network) s.network = own(std::make_unique<FakeNetwork>(false));
  if (!s.urls) s.urls = own(std::make_unique<RecordingUrlOpener>());
  if (!s.random) s.random = own(std::make_unique<SeededRandom>(1u));
  if (!s.haptics) s.haptics = own(std::make_unique<NullHaptics>());
  if (!s.ads) s.ads = own(std::make_unique<ScriptedAdService>());
  if (!s.analytics) s.analytics = own(std::make_unique<ScriptedAnalyticsService>());
  // The caller's struct is unchanged, as s is a copy; the defaults in it are raw pointers, valid
  // only while owned_ holds their objects.
  return s;
}

}  // namespace zv
