#pragma once

#include <cstdint>
#include <string>

namespace zv {

// What the interface tells the player about saved progress.
struct SaveReport {
  // Empty while every value the game set is on disk; else a short line for the player, e.g.
  // "Progress not saved: disk full".
  std::string problem;
  // What happened when the game started (a damaged file moved aside and what came back), until
  // the player dismisses it. Empty when there was nothing to say.
  std::string startup;
  // Counts the times unsaved values have landed after a failure.
  uint64_t savedAgain = 0;
};

// Implemented by stores that can fail to save; the interface asks it what to show.
class SaveStatus {
public:
  virtual ~SaveStatus() = default;
  // Changes whenever the report does; cheap, so it can be read every frame.
  virtual uint64_t ReportVersion() const = 0;
  virtual SaveReport Report() const = 0;
  virtual void DismissStartup() = 0;
};

}  // namespace zv
