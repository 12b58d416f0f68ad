#pragma once
// Draws a running world with OpenGL ES 3 (WebGL 2 in a browser): the scene with the level camera,
// then the interface on top. Needs a current context for every call.
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/Font.h"
#include "app/render/InterfaceGeometry.h"
#include "app/render/SceneGeometry.h"
#include "platform/core/World.h"

namespace zorvane::render {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and bakes the font; false with a message when either fails.
  bool Init(const std::string& fontPath, std::string* error);
  void Draw(zv::World& world, int width, int height, int left = 0);  // left: the picture's x in the framebuffer
  // Everything Draw does but the drawing: the effects that start when a change is first seen (a
  // car setting off, a bounce) keep their timing through frames that are not shown.
  void Follow(zv::World& world, int width, int height);
  // The last drawn frame, RGBA rows from the top.
  std::vector<std::uint8_t> ReadPixels(int width, int height) const;

  std::size_t SceneVertexCount() const { return scene_.size(); }
  std::size_t UiVertexCount() const { return ui_.size(); }

 private:
  void Release();

  Font font_;
  SceneGeometry sceneGeometry_;
  InterfaceGeometry uiGeometry_;
  std::vector<SceneVertex> scene_;
  std::vector<UiVertex> ui_;
  unsigned sceneProgram_ = 0, uiProgram_ = 0;
  unsigned sceneVao_ = 0, uiVao_ = 0, sceneVbo_ = 0, uiVbo_ = 0, atlas_ = 0;
  int sceneViewProj_ = -1, uiScreen_ = -1, uiAtlas_ = -1;
  std::size_t sceneCapacity_ = 0, uiCapacity_ = 0;  // bytes the buffers hold
};

}  // namespace zorvane::render
