#pragma once
#include <vector>

#include "platform/core/World.h"

namespace zorvane {

class Car;

// The cars of a level that a winning zone waits for: those active under this object when it is
// created. Cars still hidden in a queue are not among them.
class CarsContainer : public zv::Component {
 public:
  const std::vector<zv::Ref<Car>>& Cars() const { return _cars; }

 protected:
  void OnCreate() override;

 private:
  std::vector<zv::Ref<Car>> _cars;
};

}  // namespace zorvane
