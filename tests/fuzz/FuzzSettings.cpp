// The deployment settings file: taken, or refused with a message; never a crash.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Scripts/DeploymentSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto r = zorvane::DeploymentSettings::Parse(text, "settings.json");
  if (!r.settings && r.error.empty()) std::abort();
  return 0;
}
