#include "platform/core/RunState.h"

#include <vector>

namespace zv {

namespace {

struct Entry {
  StateScope scope;
  RunState::Reset reset;
};

// Built on first use: registrations run during static initialisation, in any order.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;
  return entries;
}

}  // namespace

bool RunState::Register(StateScope scope, Reset reset) {
  Entries().push_back({scope, reset});
  return true;
}

void RunState::StartRun() {
  for (const Entry& e : Entries()) e.reset();
}

void RunState::StartAttempt() {
  for (const Entry& e : Entries())
    if (e.scope == StateScope::Attempt) e.reset();
}

}  // namespace zv
