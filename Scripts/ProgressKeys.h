#pragma once
// The keys of saved progress, in one place: they are the stored format, so every component reads
// and writes them through these names.
namespace zorvane::keys {

inline constexpr const char* kLevelNo = "Level no";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kOldLevel = "Old Level";
inline constexpr const char* kCurrentLevel = "Current Level";
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kCurrentLives = "CurrentLives";
inline constexpr const char* kUnlimitedLives = "UnlimitedLives";
inline constexpr const char* kTimeStartRegenerating = "TimeStartRegenerating";
inline constexpr const char* kRegenerationTimer = "regenerationTimer";
inline constexpr const char* kStartTimeUnix = "startTimeUnix";
inline constexpr const char* kReverseMoves = "Reverse Moves";
inline constexpr const char* kPSlot = "PSlot";
inline constexpr const char* kTSlot = "TSlot";
inline constexpr const char* kSlot = "Slot";
inline constexpr const char* kSound = "Sound";
inline constexpr const char* kVibration = "Vibration";
inline constexpr const char* kTutorial = "Tutorial";
// The daily level's streak: the local date (yyyymmdd) of the last daily level won, and how many
// days in a row up to it.
inline constexpr const char* kDailyLastWon = "Daily last won";
inline constexpr const char* kDailyStreak = "Daily streak";

}  // namespace zorvane::keys
