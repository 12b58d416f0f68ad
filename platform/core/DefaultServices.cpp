#include <memory>

#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/services/ScriptedAdService.h"
#include "platform/services/ScriptedAnalyticsService.h"
#include "platform/store/MemoryStore.h"

namespace zv {

// A world nobody gave services to runs on in-memory and scripted stand-ins, so a test or a tool
// never touches the real device by accident.
void World::InstallDefaultServices() {
  auto own = [this](auto ptr) {
    auto* raw = ptr.get();
    ownedServices_.push_back(std::shared_ptr<void>(std::move(ptr)));
    return raw;
  };
  if (!services_.store) services_.store = own(std::make_unique<MemoryStore>());
  if (!services_.clock) services_.clock = own(std::make_unique<FakeClock>());
  if (!services_.network) services_.network = own(std::make_unique<FakeNetwork>(false));
  if (!services_.urls) services_.urls = own(std::make_unique<RecordingUrlOpener>());
  if (!services_.random) services_.random = own(std::make_unique<SeededRandom>(1u));
  if (!services_.haptics) services_.haptics = own(std::make_unique<NullHaptics>());
  if (!services_.ads) services_.ads = own(std::make_unique<ScriptedAdService>());
  if (!services_.analytics) services_.analytics = own(std::make_unique<ScriptedAnalyticsService>());
}

}  // namespace zv
