/*
 * Checks how a camera maps between world and screen and which camera counts as the main one, then
 * which play requests an audio source queues and how long a particle effect runs. The camera tests
 * send points to pixels and back as rays, and compare the pixels with those given by the
 * view-projection matrix. The audio test reads requests by draining the queue, so what one step
 * leaves behind would show up in the next. Particle time advances through world frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/presentation/Audio.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Renderers.h"

namespace zv {
namespace {

constexpr Vec2 kScreen{1080, 1920};

// Drops p onto the ray's line and measures what is left. This needs a unit direction, and a point
// behind the origin can also give zero, so the caller checks both separately.
float DistanceToRay(const Ray& r, Vec3 p) {
  const float along = glm::dot(p - r.origin, r.direction);
  return glm::length(p - r.At(along));
}

class PresentationCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& o = world.CreateObject("camera");
    o.transform().SetPosition({3, 12, -9});
    o.transform().SetEulerAngles({50, 20, 0});  // looking down and a little to the side
    cam = &o.AddComponent<Camera>();
  }
  World world;
  Camera* cam = nullptr;
};

TEST_F(PresentationCamera, WorldToScreenAndBackPassesThroughThePoint) {
  const Transform& t = cam->transform();
  const Vec3 points[] = {t.Position() + t.Forward() * 20.0f,
                         t.Position() + t.Forward() * 10.0f + t.Right() * 3.0f - t.Up() * 2.0f,
                         {0, 0, 0},
                         {-4, 0, 6},
                         {7, 1, 2}};
  const Mat4 vp = cam->ViewProjection(kScreen);
  for (const Vec3& p : points) {
    float depth = 0;
    const Vec2 s = cam->WorldToScreenPoint(p, kScreen, &depth);
    ASSERT_GT(depth, 0.0f);
    const Ray ray = cam->ScreenPointToRay(s, kScreen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The allowed miss grows with depth: 0.02 for the first point, 20 units away.
    EXPECT_LT(DistanceToRay(ray, p), 1e-3f * depth) << p.x << "," << p.y << "," << p.z;
    EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);

    // The renderer's matrices put the point on the same pixel.
    const Vec4 clip = vp * Vec4(p, 1.0f);
    // Dividing by w gives coordinates from -1 to 1 with Y up. Pixels count down from the top, so Y
    // is flipped below: 1 becomes row 0 and -1 becomes 1920.
    const Vec2 ndc = Vec2(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1) * 0.5f * kScreen.x, s.x, 0.05f);
    EXPECT_NEAR((1 - ndc.y) * 0.5f * kScreen.y, s.y, 0.05f);
    EXPECT_GT(clip.z / clip.w, -1.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
  }
}

TEST_F(PresentationCamera, ScreenCentreIsForwardAndThePictureIsNotMirrored) {
  const Transform& t = cam->transform();
  const Ray centre = cam->ScreenPointToRay(kScreen * 0.5f, kScreen);
  EXPECT_NEAR(glm::dot(centre.direction, t.Forward()), 1.0f, 1e-5f);
  // Rays start on the near plane, not at the camera's position.
  const Vec3 nearPoint = t.Position() + t.Forward() * cam->nearClip;
  EXPECT_LT(glm::length(centre.origin - nearPoint), 1e-4f);

  const Vec3 ahead = t.Position() + t.Forward() * 10.0f;
  const Vec2 right = cam->WorldToScreenPoint(ahead + t.Right(), kScreen);
  const Vec2 up = cam->WorldToScreenPoint(ahead + t.Up(), kScreen);
  EXPECT_GT(right.x, kScreen.x * 0.5f);
  EXPECT_NEAR(right.y, kScreen.y * 0.5f, 1e-2f);
  EXPECT_LT(up.y, kScreen.y * 0.5f) << "screen y grows downwards";
  // 60 degrees vertical: a point tan(30) * distance above the centre is on the top edge.
  const Vec2 top = cam->WorldToScreenPoint(ahead + t.Up() * (10.0f * std::tan(glm::radians(30.0f))), kScreen);
  EXPECT_NEAR(top.y, 0.0f, 0.05f);

  float depth = 0;
  // The sign of the depth is what tells a point behind the camera from one in front.
  cam->WorldToScreenPoint(t.Position() - t.Forward(), kScreen, &depth);
  EXPECT_LT(depth, 0.0f);
}

TEST(PresentationMainCamera, TaggedFirstElseFirstActive) {
  World world;
  EXPECT_EQ(Camera::Main(world), nullptr);
  GameObject& off = world.CreateObject("off");
  off.AddComponent<Camera>();
  // Created first but inactive, so creation order alone must not choose it.
  off.SetActive(false);
  auto& first = world.CreateObject("first").AddComponent<Camera>();
  auto& tagged = world.CreateObject("tagged").AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world), &first);
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(world), &tagged);
  // The tag does not help a disabled camera; the choice falls back to the first active one.
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), &first);
}

TEST(PresentationAudioSource, QueuesPlayRequestsOnlyWhenAudible) {
  World world;
  auto& src = world.CreateObject("audio").AddComponent<AudioSource>();
  src.clip = AudioClip{"music"};
  src.loop = true;
  src.volume = 0.5f;

  // Requests made while muted or at zero volume are dropped when made. Were they held back, they
  // would still be in the queue when it is drained below.
  src.mute = true;
  src.Play();
  src.PlayOneShot(AudioClip{"click"});
  src.mute = false;
  src.volume = 0.0f;
  src.Play();
  src.PlayOneShot(AudioClip{"click"});
  EXPECT_TRUE(src.TakePlayRequests().empty());
  // The refused Play started nothing, so the loop flag alone does not count as looping.
  EXPECT_FALSE(src.IsLooping());

  src.volume = 0.5f;
  src.Play();
  src.PlayOneShot(AudioClip{"click"}, 0.5f);
  src.PlayOneShot(AudioClip{});  // no clip
  std::vector<PlayRequest> got = src.TakePlayRequests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, PlayRequest::Kind::Play);
  EXPECT_EQ(got[0].clip.name, "music");
  EXPECT_TRUE(got[0].loop);
  EXPECT_FLOAT_EQ(got[0].volume, 0.5f);
  EXPECT_EQ(got[1].kind, PlayRequest::Kind::OneShot);
  EXPECT_EQ(got[1].clip.name, "click");
  // The source's volume times the call's: 0.5 * 0.5.
  EXPECT_FLOAT_EQ(got[1].volume, 0.25f);
  EXPECT_TRUE(src.TakePlayRequests().empty()) << "drained";

  // A looping clip stops with its object.
  src.gameObject().SetActive(false);
  // The stop arrives as a request like the others, queued by the deactivation itself.
  got = src.TakePlayRequests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, PlayRequest::Kind::Stop);
  src.Play();
  EXPECT_TRUE(src.TakePlayRequests().empty()) << "inactive";

  src.gameObject().SetActive(true);
  // With a limit of M, the queue keeps n(40 - M) to n39.
  for (int i = 0; i < 40; ++i) src.PlayOneShot(AudioClip{"n" + std::to_string(i)});
  got = src.TakePlayRequests();
  ASSERT_EQ(got.size(), AudioSource::kMaxQueued);
  EXPECT_EQ(got.back().clip.name, "n39") << "the oldest requests go first";
}

TEST(PresentationParticleEffect, PlaysForItsDurationOfGameTime) {
  World world;
  auto& fx = world.CreateObject("fx").AddComponent<ParticleEffect>();
  fx.duration = 0.5f;
  EXPECT_FALSE(fx.IsPlaying());
  fx.Play();
  EXPECT_TRUE(fx.IsPlaying());
  // This makes 0.4 s, short of 0.5. The next frame brings 0.51, far enough past the end that
  // rounding in the sum cannot decide.
  for (int i = 0; i < 4; ++i) world.Frame(0.1f);
  EXPECT_TRUE(fx.IsPlaying());
  world.Frame(0.11f);
  EXPECT_FALSE(fx.IsPlaying());
  EXPECT_EQ(fx.PlayCount(), 1);

  fx.loop = true;
  fx.Play();
  // A full second, twice the duration.
  for (int i = 0; i < 10; ++i) world.Frame(0.1f);
  EXPECT_TRUE(fx.IsPlaying());
  fx.Stop();
  EXPECT_FALSE(fx.IsPlaying());

  // The loop flag is still set, yet switching the object back on does not resume the effect.
  fx.Play();
  fx.gameObject().SetActive(false);
  fx.gameObject().SetActive(true);
  EXPECT_FALSE(fx.IsPlaying()) << "deactivation stops it";
  // Counts the three Play calls; stopping does not reset it.
  EXPECT_EQ(fx.PlayCount(), 3);
}

}  // namespace
}  // namespace zv
