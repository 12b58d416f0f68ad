/*
 * Numbers the active car queues from 1 in the order the world finds them and looks them up by that
 * number. The shared list is rebuilt at creation and emptied when attempt state resets.
 */
#include "Source/Scripts/CarSpawnerIdAssign.h"

#include "Source/Scripts/CarSpawner.h"
#include "platform/core/RunState.h"

namespace zorvane {

std::vector<zv::Ref<CarSpawner>> CarSpawnerIdAssign::carSpawner;

[[maybe_unused]] const bool kStateRegistered =
    zv::RunState::Register(zv::StateScope::Attempt, [] { CarSpawnerIdAssign::carSpawner.clear(); });

void CarSpawnerIdAssign::OnCreate() {
  carSpawner.clear();
  for (CarSpawner* spawner : world().FindActive<CarSpawner>()) carSpawner.emplace_back(spawner);
  for (std::size_t i = 0; i < carSpawner.size(); ++i) carSpawner[i]->UniqueId(static_cast<int>(i) + 1);
}

CarSpawner* CarSpawnerIdAssign::QueueNumbered(int id) {
  // An id of 0, a mover's default GroundId, finds no queue.
  if (id < 1 || id > static_cast<int>(carSpawner.size())) return nullptr;
  return carSpawner[static_cast<std::size_t>(id) - 1].get();
}

}  // namespace zorvane
