#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

// Why values the game sets are not reaching saved progress; the interface puts each in words.
enum class SaveProblem {
  None,  // every value the game set is saved
  DiskFull,
  Locked,  // by another program
  DiskError,
  Damaged,         // the save file
  NotAStore,       // the save file is not one of this game's
  ReadOnly,        // the save file
  FolderNotMade,   // the data folder (SaveReport::problemDetail) cannot be made
  FolderReadOnly,  // the data folder (SaveReport::problemDetail) cannot be written
  NoFolder,        // there is no data folder to save in at all
  AlreadyRunning,  // another copy of the game saves to the same folder
  StorageOff,      // the browser's storage is turned off
  StorageFull,     // the browser's storage is full
};

// What the game found of saved progress as it started, for the player to read once.
enum class SaveStartup {
  None,
  NoFolder,         // there is no data folder at all: playing in memory
  FolderNotMade,    // the data folder (SaveReport::problemDetail) cannot be made: playing in memory
  FolderReadOnly,   // the data folder cannot be written: playing on what could be read, trying again
  AlreadyRunning,   // another copy of the game saves to the same folder: playing without saving
  CannotMoveAside,  // the file cannot be used (SaveReport::problem says why) nor moved away
  CopiedReadOnly,   // a read-only file was moved aside, its values copied to a new one
  Damaged,          // a damaged file was moved aside; `recovered` values could be read
  NotAStore,        // a file that is not one of this game's stores was moved aside
};

// What the interface tells the player about saved progress.
struct SaveReport {
  SaveProblem problem = SaveProblem::None;
  // What the problem is about, where it names something: the folder of FolderNotMade and
  // FolderReadOnly.
  std::string problemDetail;
  // What happened when the game started (a damaged file moved aside and what came back), until
  // the player dismisses it.
  SaveStartup startup = SaveStartup::None;
  std::size_t recovered = 0;           // values read back from the file moved aside
  std::string asideFolder, asideName;  // where that file is now
  std::string startupReason;           // the system's own words for what failed, where one did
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
