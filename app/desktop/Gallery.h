#pragma once
// The gallery: a script of simulator lines played in the window, with `shot NAME` lines that save
// what the window shows as NAME.png. Used to keep a current set of screenshots of every screen.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Keys.h"

namespace zv {
class World;
}
namespace zorvane::assembly {
class GameApp;
}

namespace zorvane::desktop {

// What the gallery needs of the window it plays in.
class GalleryHost {
 public:
  virtual ~GalleryHost() = default;
  virtual zv::World& GalleryWorld() = 0;
  virtual const assembly::GameApp& GalleryApp() = 0;
  virtual zv::Vec2 GallerySize() = 0;             // framebuffer pixels
  virtual void GalleryFrame() = 0;                // one frame of 1/60 s, drawn
  virtual void GalleryClick(zv::Vec2 pixel) = 0;  // press and release through the mouse's path
  virtual void GalleryKey(zv::UiKey key) = 0;     // reaches the interface in the next frame
  virtual bool GalleryShot(const std::string& path) = 0;
};

// The `set KEY=VALUE` lines at the head of a script: saved progress to start from, written
// before the first frame. Values as the simulator's --set takes them.
struct GallerySetting {
  std::string key, value;
};
std::vector<GallerySetting> GallerySettings(const std::string& script);

// Plays `script` (its text) and saves the shots into `outDir`. Returns 0 when every line ran,
// 1 when a line could not (a button or car that is not there), 2 for a bad line.
int PlayGallery(GalleryHost& host, const std::string& script, const std::string& outDir, std::ostream& out,
                std::ostream& err);

}  // namespace zorvane::desktop
