#pragma once
#include <vector>

#include "platform/core/World.h"

namespace zorvane {

class CarSpawner;

// Numbers the level's car queues from 1 so a car can find its queue by `GroundId`.
class CarSpawnerIdAssign : public zv::Component {
 public:
  static std::vector<zv::Ref<CarSpawner>> carSpawner;  // queue number k is entry k - 1

  // The queue numbered `id`, or nothing.
  static CarSpawner* QueueNumbered(int id);

 protected:
  void OnCreate() override;
};

}  // namespace zorvane
