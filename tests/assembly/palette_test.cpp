// The lot's colours must stay apart for colour-blind players: every pair of car colours, the
// blocked black and the ground, after simulating each kind of dichromacy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/assembly/Palette.h"
#include "app/content/LevelData.h"

namespace zorvane {
namespace {

using Rgb = std::array<double, 3>;
using Lab = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Undoes the sRGB transfer curve for one channel from 0 to 1. The vision matrices and the XYZ
// conversion need linear light; small values use the straight segment of the curve.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
const Matrix kProtanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
// Each row sums to about 1, so greys stay grey: 0.367322 + 0.860646 - 0.227968 = 1.
const Matrix kDeuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritanopia{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
// The identity lets normal vision go through the same steps as the simulated ones.
const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// sRGB through a vision matrix to CIELAB (D65).
Lab Seen(const zv::Vec4& c, const Matrix& m) {
  // Only x, y and z are used, as red, green and blue; the fourth component has no effect on the
  // result.
  const Rgb lin{Linear(c.x), Linear(c.y), Linear(c.z)};
  Rgb s{};
  // Negative weights can push a channel out of range. Pure blue under protanopia gives red
  // -0.204868, which is clamped to 0 before the conversion.
  for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  const double x = 0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2];
  const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
  const double z = 0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2];
  // The cube root is replaced by a straight line near zero, and the two meet at 216/24389, where
  // both give 6/29.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  // Dividing by the white point makes white come out as 1 on all three axes, hence lightness 100
  // and no colour.
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Rad(double deg) { return deg * 3.14159265358979323846 / 180.0; }

// CIEDE2000 (Sharma, Wu and Dalal's formulation).
double DeltaE2000(const Lab& p, const Lab& q) {
  // Takes the distance of each colour from the grey axis, then stretches the a axis by 1 + g. For
  // two greys cb7 is 0 and g is 0.5; the 25^7 term keeps the divisor above zero.
  const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]);
  const double cb7 = std::pow((c1 + c2) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(cb7 / (cb7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
  const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
  // Gives the hue in degrees from 0 up to 360, so an angle of -90 becomes 270. A pure grey has no
  // hue and gets 0, which the mean hue below depends on.
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
  const double dL = q[0] - p[0], dC = c2p - c1p;
  double dh = 0;
  // When either colour is grey the hue difference has no meaning and stays 0.
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    // Takes the short way round the circle: from 350 to 10 the raw difference is -340, which
    // becomes 20.
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
  const double lb = (p[0] + q[0]) / 2, cbp = (c1p + c2p) / 2;
  // The sum is left unhalved when one colour is grey. The grey's hue is 0, so the sum is simply
  // the other colour's hue.
  double hb = h1 + h2;
  if (c1p * c2p != 0) {
    // Hues more than 180 apart are averaged across the 0 mark: 350 and 20 give (370 - 360) / 2 =
    // 5, not 185.
    if (std::abs(h1 - h2) <= 180) hb = (h1 + h2) / 2;
    else hb = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos(Rad(hb - 30)) + 0.24 * std::cos(Rad(2 * hb)) + 0.32 * std::cos(Rad(3 * hb + 6)) -
                   0.20 * std::cos(Rad(4 * hb - 63));
  // This term peaks at a mean hue of 275, in the blues, and fades quickly on either side; together
  // with rc it sets how strongly chroma and hue differences interact.
  const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double cbp7 = std::pow(cbp, 7);
  const double rc = 2 * std::sqrt(cbp7 / (cbp7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lb - 50, 2) / std::sqrt(20 + std::pow(lb - 50, 2));
  const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
  const double rt = -std::sin(Rad(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

// Published pairs from Sharma, Wu and Dalal's test data: the formula must be the real one, or
// the bar below means nothing.
TEST(Palette, ColourDifferenceMatchesPublishedPairs) {
  struct Case {
    Lab a, b;
    double expected;
  };
  // The pairs reach different branches. The third sets a hue of 0 against one above 320, so its
  // difference has to wrap.
  const Case cases[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  // The expected values have four decimals, so the tolerance allows only for their rounding.
  for (const Case& c : cases) EXPECT_NEAR(DeltaE2000(c.a, c.b), c.expected, 1e-4);
}

// Lowering the limit under 20 stops the build, so the colour test cannot be made to pass that way.
static_assert(palette::kMinDifference >= 20.0, "the bar the palette was chosen for");

TEST(Palette, EveryPairStaysApartForColourBlindPlayers) {
  std::vector<std::pair<std::string, zv::Vec4>> colours;
  for (int i = 0; i < palette::kCheckedColours; ++i)
    colours.push_back({"colour " + std::to_string(i), palette::CarColour(i)});
  colours.push_back({"black", palette::BlockedBlack()});
  colours.push_back({"ground", palette::Ground()});
  const std::pair<const char*, const Matrix*> visions[] = {{"normal vision", &kNormal},
                                                           {"protanopia", &kProtanopia},
                                                           {"deuteranopia", &kDeuteranopia},
                                                           {"tritanopia", &kTritanopia}};
  double smallest = 1e9;
  // Each unordered pair is compared once per kind of vision, and a failure does not stop the loop,
  // so one run names every pair that is too close.
  for (const auto& [vision, m] : visions)
    for (std::size_t i = 0; i < colours.size(); ++i)
      for (std::size_t j = i + 1; j < colours.size(); ++j) {
        const double d = DeltaE2000(Seen(colours[i].second, *m), Seen(colours[j].second, *m));
        smallest = std::min(smallest, d);
        EXPECT_GE(d, palette::kMinDifference) << colours[i].first << " and " << colours[j].first << " under " << vision;
      }
  // Puts the closest distance found into the test report, which shows how much room is left above
  // the limit.
  RecordProperty("smallest_difference", std::to_string(smallest));
}

// The checked colours are all the shipped levels may use.
TEST(Palette, ShippedLevelsUseOnlyTheCheckedColours) {
  // Counting the files read makes the test fail if the folder holds no levels, instead of passing
  // without checking anything.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(ZV_SOURCE_DIR) + "/content/levels")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const auto r = content::ReadLevel(text.str(), e.path().filename().string());
    ASSERT_TRUE(r.level) << e.path();
    ++files;
    // Colours are indexes, so the highest one allowed is kCheckedColours - 1. Cars on the lot,
    // queued cars and passengers each carry their own, and all three are passed through here.
    auto check = [&](int colour, const std::string& what) {
      EXPECT_LT(colour, palette::kCheckedColours) << e.path().filename() << ": " << what;
    };
    for (const auto& c : r.level->cars) check(c.color, "car " + c.id);
    for (const auto& q : r.level->queues)
      for (const auto& c : q.cars) check(c.color, "queued car " + c.id);
    for (const auto& g : r.level->groups)
      for (const auto& p : g) check(p.color, "a passenger");
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace zorvane
