// A level file: read and checked, or refused with a message; never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/content/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto r = zorvane::content::ReadLevel(text, "fuzz.json");
  // Refused means told why.
  if (!r.level && r.errors.empty()) std::abort();
  return 0;
}
