// The side file of values left unsaved: whatever it reads comes back the same once written again.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store/UnsavedFile.h"

// Errors from the first read are allowed, as the input may be any bytes; the entries it still
// yields are what must survive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const auto first = zv::unsaved::Parse(text, "fuzz.unsaved", &errors);
  std::vector<std::string> again;
  const auto second = zv::unsaved::Parse(zv::unsaved::Format(first), "fuzz.unsaved", &again);
  // Equal sizes also let the loop below index both lists.
  if (!again.empty() || second.size() != first.size()) std::abort();
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto& a = first[i];
    const auto& b = second[i];
    if (a.key != b.key || a.value.has_value() != b.value.has_value()) std::abort();
    // Floats are compared by their bits: a NaN differs from itself and -0.0 equals 0.0, so a plain
    // comparison could misjudge both.
    if (a.value && (a.value->kind != b.value->kind || a.value->i != b.value->i || a.value->s != b.value->s ||
                    std::bit_cast<uint32_t>(a.value->f) != std::bit_cast<uint32_t>(b.value->f)))
      std::abort();
  }
  return 0;
}
