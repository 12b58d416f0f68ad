/*
 * Finds flags by linear search; SetBool appends only names it has not met, so each name occurs
 * once.
 */
#include "platform/presentation/Animator.h"

#include <algorithm>

namespace zv {

void Animator::SetBool(const std::string& name, bool value) {
  for (Flag& f : flags_)
    if (f.name == name) {
      f.value = value;
      return;
    }
  flags_.push_back(Flag{name, value});
}

bool Animator::GetBool(const std::string& name) const {
  for (const Flag& f : flags_)
    if (f.name == name) return f.value;
  return false;
}

// Tells a flag set to false from one never set, which GetBool cannot.
bool Animator::HasBool(const std::string& name) const {
  return std::any_of(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == name; });
}

}  // namespace zv
