#pragma once
// The game in a desktop window: GLFW window with an OpenGL ES 3 context, the real services (saved
// progress in SQLite in the user's data folder, the system clock and network, house ads), mouse
// input through the scene pointer router, sound through OpenAL (silent without an audio device),
// pause on minimise and quit on close.
#include <string>
#include <vector>

namespace zorvane::desktop {

struct DesktopOptions {
  std::string contentDir;
  std::string fontPath;
  std::string dataDir;  // empty: $XDG_DATA_HOME/zorvane or ~/.local/share/zorvane
  int width = 540, height = 960;
  std::string autotestShot;  // non-empty: run the scripted check and save a screenshot here
  int benchLevel = 0;        // > 0: time frames of this level (1-based) and save a screenshot
  std::string benchShot;
  bool crashCheck = false;                // play a few seconds, then fail with an error nobody catches
  std::string galleryScript, galleryDir;  // non-empty: play the gallery script, shots into the folder
};

// Returns the process exit status: 0 fine, 1 the scripted check failed, 2 bad options or
// content, 3 no display.
int Run(const std::vector<std::string>& args, const std::string& defaultContentDir);

}  // namespace zorvane::desktop
