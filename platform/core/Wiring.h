#pragma once
// Scene fields a component cannot work without. A component lists them in
// DeclareRequiredFields; UnsetSceneFields, run once a scene is built, names every one left unset,
// so a control the assembly forgot to wire is reported where it happened, not found later as a
// number that never changes on screen.
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace zv {

class World;

class RequiredFields {
 public:
  template <class T>
  RequiredFields& Need(const char* name, const Ref<T>& ref) {
    if (!ref) unset_.push_back(name);
    return *this;
  }
  // A list the scene fills: at least one entry, and every entry set.
  template <class T>
  RequiredFields& Need(const char* name, const std::vector<Ref<T>>& list) {
    bool ok = !list.empty();
    for (const Ref<T>& r : list) ok = ok && r.IsSet();
    if (!ok) unset_.push_back(name);
    return *this;
  }
  const std::vector<std::string>& Unset() const { return unset_; }

 private:
  std::vector<std::string> unset_;
};

// "object name: Component.field" for every required field left unset, on every component of the
// world, active or not.
std::vector<std::string> UnsetSceneFields(World& world);

// In builds with checks on, stops with the list of unset fields (UnsetSceneFields' result) and how
// to fix them; `scene` names what was just built.
void AssertSceneWired(const std::vector<std::string>& unset, const std::string& scene);

}  // namespace zv
