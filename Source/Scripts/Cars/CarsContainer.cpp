/*
 * Gathers the cars found under its object once, at creation.
 */
#include "Source/Scripts/Cars/CarsContainer.h"

#include "Source/Scripts/Cars/Car.h"

namespace zorvane {

void CarsContainer::OnCreate() {
  _cars.clear();
  for (Car* c : gameObject().FindAllInDescendants<Car>()) _cars.emplace_back(c);
}

}  // namespace zorvane
