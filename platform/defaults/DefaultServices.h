#pragma once
#include <memory>
#include <vector>

#include "platform/core/World.h"

namespace zv {

// In-memory and scripted stand-ins for the services a world is not given, so that a test or a
// tool never touches the real device by accident: a memory store, a fake clock (offline
// network), a recording URL opener, seeded random numbers, no haptics, scripted ads and
// analytics. Keep it alive as long as the worlds it fills in for.
class DefaultServices {
 public:
  // `given`, with each empty service pointing at a new stand-in kept by this object.
  WorldServices Fill(WorldServices given = {});

 private:
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace zv
