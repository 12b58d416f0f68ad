#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace zv {

// Boolean state flags of an animated object, set by game code and read by the renderer.
class Animator : public Component {
 public:
  Animator() { flags_.reserve(4); }  // setting a first flag in play does not allocate
  void SetBool(const std::string& name, bool value);
  // False for a flag never set.
  bool GetBool(const std::string& name) const;
  bool HasBool(const std::string& name) const;

 private:
  struct Flag {
    std::string name;
    bool value;
  };
  std::vector<Flag> flags_;  // few per object: a linear scan beats a map
};

}  // namespace zv
