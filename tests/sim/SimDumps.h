#pragma once
// The simulator's dumps read back from its output, shared by the simulator tests.
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace zorvane::sim::testing {

// Every dump of a run, in order: a dump starts with a line "{" and ends with a line "}".
inline std::vector<nlohmann::json> Dumps(const std::string& out) {
  std::vector<nlohmann::json> dumps;
  std::istringstream in(out);
  std::string line, text;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line == "{") inside = true;
    if (inside) text += line + "\n";
    if (inside && line == "}") {
      dumps.push_back(nlohmann::json::parse(text));
      text.clear();
      inside = false;
    }
  }
  return dumps;
}

// A button of a dump by its name, or null.
inline const nlohmann::json* Button(const nlohmann::json& state, const std::string& name) {
  for (const nlohmann::json& b : state["buttons"])
    if (b["name"] == name) return &b;
  return nullptr;
}

inline bool Shows(const nlohmann::json& state, const std::string& name) {
  for (const nlohmann::json& v : state["visible"])
    if (v == name) return true;
  return false;
}

inline bool Clickable(const nlohmann::json& state, const std::string& name) {
  const nlohmann::json* b = Button(state, name);
  return b && (*b)["clickable"].get<bool>();
}

}  // namespace zorvane::sim::testing
