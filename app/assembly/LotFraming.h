#pragma once
// Frames the level's lot for the screen it is shown on: the main camera keeps the level's own
// angle and lens and moves so that the lot is as large as fits between the top bar and the
// booster row, centred in that field, on any portrait phone or tablet (and a resized window).
// Interface that points into the lot (the tutorial hand) is laid out for the level's own camera
// on a 1080 x 1920 screen, under `overlay`; the overlay is moved and scaled to follow the lot.
//
// Laying out the bars costs more than the rest of a frame of play, so OnFrame places the camera
// again only when something it depends on changed: the screen (a resize, a new safe area), the
// bars' layout or activity, the level's pose, or the camera and overlay themselves.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/World.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/Layout.h"

namespace zorvane::assembly {

class LotFraming : public zv::Component {
 public:
  zv::Ref<zv::Camera> camera;
  zv::Ref<zv::GameObject> pose;  // the level's own camera pose
  float fieldOfView = 60.0f;
  zv::Vec3 viewMin{0.0f}, viewMax{0.0f};       // what must show of the lot (world)
  std::vector<zv::Ref<zv::GameObject>> above;  // interface along the top: the field starts below it
  std::vector<zv::Ref<zv::GameObject>> below;  // interface along the bottom: the field ends above it
  zv::Ref<zv::RectTransform> overlay;

  // The part of the screen (pixels, y down) the lot is framed into.
  zv::Rect Field(zv::Vec2 screen) const;
  // Places the camera (and the overlay) for `screen`; what OnFrame does with the router's screen.
  void Frame(zv::Vec2 screen);

 protected:
  void OnFrame() override;

 private:
  // What the field is computed from, per object on the bars' way up to their canvas.
  struct Layout {
    zv::Vec3 scale{1.0f};
    zv::Vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, position{0.0f}, size{0.0f};
    zv::Vec2 reference{0.0f};
    float match = 0.0f;
    bool active = false;
    friend bool operator==(const Layout&, const Layout&) = default;
  };
  struct Watched {
    const zv::GameObject* object;
    const zv::RectTransform* rect;  // may be null
    const zv::Canvas* canvas;       // may be null
    Layout seen;                    // at the last placement
    // The bytes of seen's numbers, and whether all are finite: then the same bytes now mean the
    // same layout, found with a few compares instead of one per number.
    std::array<std::uint64_t, 9> bits{};
    bool finite = false;
  };
  // Everything else a placement depends on.
  struct Inputs {
    zv::Vec2 screen{0.0f};
    float fieldOfView = 0.0f;
    zv::Vec3 viewMin{0.0f}, viewMax{0.0f}, posePosition{0.0f};
    zv::Quat poseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  void Watch();
  static void KeepBits(Watched& w);
  static bool SameBits(const Watched& w);
  // Whether anything differs from the last placement; keeps what it read as the new last.
  bool Stale(zv::Vec2 screen);

  std::uint64_t watchedEdits_ = ~std::uint64_t{0};
  std::vector<Watched> watched_;
  Inputs inputs_;
  bool placed_ = false;
  zv::Vec2 placedFor_{0.0f};  // the screen of the last placement
  zv::Vec3 placedAt_{0.0f};
  zv::Quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // World stamps of the pose and the camera as last read: while they hold, so do their poses.
  zv::Ref<zv::GameObject> poseSeen_;
  std::uint64_t poseStamp_ = 0;
  zv::Ref<zv::Camera> cameraSeen_;
  std::uint64_t cameraStamp_ = 0;
  zv::Vec2 overlayShift_{0.0f};
  float overlayScale_ = 1.0f;
};

}  // namespace zorvane::assembly
