#include "app/assembly/LotFraming.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/UiQuery.h"

namespace zorvane::assembly {

namespace {

// The bytes of a vector of two floats (or of one), to be compared as one number.
std::uint64_t Bits(zv::Vec2 v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, sizeof v);
  return u;
}
std::uint64_t Bits(float a, float b) { return Bits(zv::Vec2{a, b}); }

bool Finite(zv::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

constexpr zv::Vec2 kReference{1080.0f, 1920.0f};

// A point through a camera at `pos`, `rot`, as Camera::WorldToScreenPoint sees it.
zv::Vec2 Project(zv::Vec3 p, zv::Vec3 pos, zv::Quat rot, float tanHalf, zv::Vec2 screen) {
  const zv::Vec3 local = glm::inverse(rot) * (p - pos);
  const float z = std::max(local.z, 1e-6f);
  const float aspect = screen.x / screen.y;
  return {(local.x / (z * tanHalf * aspect) + 1.0f) * 0.5f * screen.x,
          (1.0f - local.y / (z * tanHalf)) * 0.5f * screen.y};
}

}  // namespace

zv::Rect LotFraming::Field(zv::Vec2 screen) const {
  float top = 0.0f, bottom = screen.y;
  for (const auto& r : above)
    if (const zv::GameObject* o = r.get(); o && o->ActiveInHierarchy())
      top = std::max(top, zv::ComputeScreenRect(*o, screen).max.y);
  for (const auto& r : below)
    if (const zv::GameObject* o = r.get(); o && o->ActiveInHierarchy())
      bottom = std::min(bottom, zv::ComputeScreenRect(*o, screen).min.y);
  const float margin = 0.015f * std::min(screen.x, screen.y);
  return zv::Rect{{margin, top + margin}, {screen.x - margin, std::max(top + 2.0f * margin, bottom - margin)}};
}

void LotFraming::OnFrame() {
  const zv::PointerRouter* router = world().GetPointerRouter();
  const zv::Vec2 given = router ? router->ScreenSize() : zv::Vec2{0.0f};
  const zv::Vec2 screen = given.x > 0.0f && given.y > 0.0f ? given : kReference;
  if (!Stale(screen)) return;
  Frame(screen);
}

void LotFraming::KeepBits(Watched& w) {
  const Layout& l = w.seen;
  w.bits = {Bits(l.scale.x, l.scale.y), Bits(l.scale.z, 0.0f), Bits(l.anchorMin), Bits(l.anchorMax),
            Bits(l.pivot),              Bits(l.position),      Bits(l.size),      Bits(l.reference),
            Bits(l.match, 0.0f)};
  // Numbers that are not finite never compare equal, not even to themselves: those go the long way.
  w.finite = Finite({l.scale.x, l.scale.y}) && Finite({l.scale.z, l.match}) && Finite(l.anchorMin) &&
             Finite(l.anchorMax) && Finite(l.pivot) && Finite(l.position) && Finite(l.size) && Finite(l.reference);
}

bool LotFraming::SameBits(const Watched& w) {
  const zv::Vec3 scale = w.object->transform().LocalScale();
  if (Bits(scale.x, scale.y) != w.bits[0] || Bits(scale.z, 0.0f) != w.bits[1] ||
      w.object->ActiveInHierarchy() != w.seen.active)
    return false;
  if (const zv::RectTransform* r = w.rect)
    if (Bits(r->anchorMin) != w.bits[2] || Bits(r->anchorMax) != w.bits[3] || Bits(r->pivot) != w.bits[4] ||
        Bits(r->anchoredPosition) != w.bits[5] || Bits(r->sizeDelta) != w.bits[6])
      return false;
  if (const zv::Canvas* c = w.canvas)
    if (Bits(c->referenceResolution) != w.bits[7] || Bits(c->matchWidthOrHeight, 0.0f) != w.bits[8]) return false;
  return true;
}

void LotFraming::Watch() {
  watched_.clear();
  placed_ = false;  // the layouts seen are read afresh below
  auto add = [this](const zv::GameObject* o) {
    for (const Watched& w : watched_)
      if (w.object == o) return false;  // the bars share their panels and canvas
    watched_.push_back({o, o->Find<zv::RectTransform>(), o->Find<zv::Canvas>(), {}});
    return true;
  };
  auto chain = [&](const zv::Ref<zv::GameObject>& r) {
    for (const zv::GameObject* o = r.get(); o && add(o); o = o->transform().Parent()) {
    }
  };
  for (const auto& r : above) chain(r);
  for (const auto& r : below) chain(r);
  if (const zv::RectTransform* o = overlay.get())
    if (const zv::Canvas* c = zv::Canvas::RootOf(o->gameObject())) add(&c->gameObject());
}

bool LotFraming::Stale(zv::Vec2 screen) {
  // Components and parents are kept until the scene's structure changes (a component added or
  // gone, an object moved or switched on or off); their values are read afresh each frame.
  if (world().StructureEdits() != watchedEdits_) {
    watchedEdits_ = world().StructureEdits();
    Watch();
  }
  bool same = placed_;
  Inputs now;
  now.screen = screen;
  now.fieldOfView = fieldOfView;
  now.viewMin = viewMin;
  now.viewMax = viewMax;
  if (const zv::GameObject* p = pose.get()) {
    // Its world pose is worked out again only when a transform up its chain has changed.
    const std::uint64_t stamp = p->transform().WorldStamp();
    if (p == poseSeen_.get() && stamp == poseStamp_) {
      now.posePosition = inputs_.posePosition;
      now.poseRotation = inputs_.poseRotation;
    } else {
      now.posePosition = p->transform().Position();
      now.poseRotation = p->transform().Rotation();
      poseSeen_ = pose;
      poseStamp_ = stamp;
    }
  }
  if (!(now == inputs_)) {
    inputs_ = now;
    same = false;
  }
  for (Watched& w : watched_) {
    // The same bits as a layout of finite numbers seen mean the same layout: most frames end here.
    if (w.finite && SameBits(w)) continue;
    // Compared in place next: a layout is put together only when it changed (rarely).
    const Layout& seen = w.seen;
    const zv::RectTransform* r = w.rect;
    const zv::Canvas* k = w.canvas;
    if (w.object->transform().LocalScale() == seen.scale && w.object->ActiveInHierarchy() == seen.active &&
        (!r || (r->anchorMin == seen.anchorMin && r->anchorMax == seen.anchorMax && r->pivot == seen.pivot &&
                r->anchoredPosition == seen.position && r->sizeDelta == seen.size)) &&
        (!k || (k->referenceResolution == seen.reference && k->matchWidthOrHeight == seen.match)))
      continue;
    Layout l;
    l.scale = w.object->transform().LocalScale();
    l.active = w.object->ActiveInHierarchy();
    if (const zv::RectTransform* rt = w.rect) {
      l.anchorMin = rt->anchorMin;
      l.anchorMax = rt->anchorMax;
      l.pivot = rt->pivot;
      l.position = rt->anchoredPosition;
      l.size = rt->sizeDelta;
    }
    if (const zv::Canvas* c = w.canvas) {
      l.reference = c->referenceResolution;
      l.match = c->matchWidthOrHeight;
    }
    if (!(l == w.seen)) {
      w.seen = l;
      KeepBits(w);
      same = false;
    }
  }
  if (!same || placedFor_ != screen) return true;  // a call of Frame for another screen included
  // Something else moved the camera or the overlay: put them back.
  const zv::Camera* cam = camera.get();
  if (cam && cam->fieldOfView != fieldOfView) return true;
  if (cam && (cam != cameraSeen_.get() || cam->transform().WorldStamp() != cameraStamp_)) {
    if (cam->transform().Position() != placedAt_ || cam->transform().Rotation() != placedRotation_) return true;
    cameraSeen_ = camera;
    cameraStamp_ = cam->transform().WorldStamp();
  }
  const zv::RectTransform* o = overlay.get();
  return o && (o->anchoredPosition != overlayShift_ || o->transform().LocalScale().x != overlayScale_);
}

void LotFraming::Frame(zv::Vec2 screen) {
  zv::Camera* cam = camera.get();
  const zv::GameObject* p = pose.get();
  if (!cam || !p || !(screen.x > 0.0f && screen.y > 0.0f)) return;
  const zv::Quat rot = p->transform().Rotation();
  const zv::Vec3 right = rot * zv::Vec3(1, 0, 0), up = rot * zv::Vec3(0, 1, 0), forward = rot * zv::Vec3(0, 0, 1);
  const zv::Vec3 centre = (viewMin + viewMax) * 0.5f;
  float ex = 0.0f, ey = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const zv::Vec3 corner{i & 1 ? viewMax.x : viewMin.x, i & 2 ? viewMax.y : viewMin.y, i & 4 ? viewMax.z : viewMin.z};
    ex = std::max(ex, std::abs(glm::dot(corner - centre, right)));
    ey = std::max(ey, std::abs(glm::dot(corner - centre, up)));
  }
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float aspect = screen.x / screen.y;
  const zv::Rect field = Field(screen);
  // The field in the picture's -1..1 terms.
  const float fw = field.Width() / screen.x * 2.0f, fh = field.Height() / screen.y * 2.0f;
  const float cx = field.Center().x / screen.x * 2.0f - 1.0f, cy = 1.0f - field.Center().y / screen.y * 2.0f;
  const float d = std::max({2.0f * ex / (fw * tanHalf * aspect), 2.0f * ey / (fh * tanHalf), 1.0f});
  const zv::Vec3 at = centre - forward * d - right * (cx * d * tanHalf * aspect) - up * (cy * d * tanHalf);
  zv::Transform& t = cam->transform();
  if (glm::length(t.Position() - at) > 1e-4f) t.SetPosition(at);
  if (std::abs(glm::dot(t.Rotation(), rot)) < 1.0f - 1e-7f) t.SetRotation(rot);
  cam->fieldOfView = fieldOfView;
  placed_ = true;
  placedFor_ = screen;
  placedAt_ = t.Position();
  placedRotation_ = t.Rotation();

  // The overlay: where the level's own camera on the reference screen put two points of the
  // lot's ground, against where they show now.
  zv::RectTransform* o = overlay.get();
  const zv::Canvas* canvas = o ? zv::Canvas::RootOf(o->gameObject()) : nullptr;
  if (!o || !canvas) {
    if (o) overlayShift_ = o->anchoredPosition, overlayScale_ = o->transform().LocalScale().x;
    return;
  }
  const zv::Vec3 a = centre, b = centre + right * std::max(ex, 1.0f);
  auto toCanvas0 = [&](zv::Vec3 w) {
    const zv::Vec2 s = Project(w, p->transform().Position(), rot, tanHalf, kReference);
    return canvas->ScreenToCanvas(s, kReference);
  };
  auto toCanvas1 = [&](zv::Vec3 w) { return canvas->ScreenToCanvas(Project(w, at, rot, tanHalf, screen), screen); };
  const zv::Vec2 a0 = toCanvas0(a), b0 = toCanvas0(b), a1 = toCanvas1(a), b1 = toCanvas1(b);
  const float base = glm::length(b0 - a0);
  const float k = base > 1e-3f ? glm::length(b1 - a1) / base : 1.0f;
  const zv::Vec2 shift = a1 - a0 * k;
  if (glm::length(o->anchoredPosition - shift) > 1e-3f) o->anchoredPosition = shift;
  zv::Transform& ot = o->transform();
  if (std::abs(ot.LocalScale().x - k) > 1e-5f) ot.SetLocalScale({k, k, 1.0f});
  overlayShift_ = o->anchoredPosition;
  overlayScale_ = ot.LocalScale().x;
}

}  // namespace zorvane::assembly
