/*
 * Collects the required scene fields that were left unset and turns them into one failure message.
 * UnsetSceneFields gives each component a fresh RequiredFields to fill, then prefixes what is
 * unset with the object's and the type's name. AssertSceneWired takes that list and does nothing
 * when it is empty or when checks are compiled out.
 */
#include "platform/core/Wiring.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/Check.h"
#include "platform/core/World.h"

namespace zv {

namespace {

// The demangled text is allocated with malloc, hence std::free as the deleter; if demangling
// fails, the raw type name is used.
std::string TypeName(const Component& c) {
  const char* raw = typeid(c).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> nice(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && nice ? nice.get() : raw;
  // The namespace says nothing a reader of the message needs.
  if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
  return name;
}

}  // namespace

std::vector<std::string> UnsetSceneFields(World& world) {
  std::vector<std::string> out;
  for (Component* c : world.FindAll<Component>()) {
    RequiredFields fields;
    c->DeclareRequiredFields(fields);
    for (const std::string& f : fields.Unset()) out.push_back(c->gameObject().Name() + ": " + TypeName(*c) + "." + f);
  }
  return out;
}

void AssertSceneWired([[maybe_unused]] const std::vector<std::string>& unset,
                      [[maybe_unused]] const std::string& scene) {
#if ZV_CHECKS_ON
  if (unset.empty()) return;
  std::string list;
  for (const std::string& u : unset) list += "\n  " + u;
  const std::string fix = "the " + scene + " scene was built with required fields unset:" + list +
                          "\nSet each where the scene is built (app/assembly), or, if it may really be absent, "
                          "take it out of the component's DeclareRequiredFields and test it before use.";
  ZV_ASSERT(unset.empty(), fix);
#endif
}

}  // namespace zv
