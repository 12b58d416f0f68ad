// The ad pacing of a deployment, read from the settings file: defaults when left out, each rule
// read, and a bad value named by file and place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "Scripts/DeploymentSettings.h"

namespace zorvane {
namespace {

// Builds a settings document around one pacing value. The fixed part stops before its closing
// brace, so the value can be appended as a last key and the brace added after it. The text goes in
// verbatim, which lets a caller pass something that is no object, such as 3; an empty string
// leaves the key out altogether.
std::string WithPacing(const std::string& pacing) {
  std::string s = R"({
  "storeUrl": "https://store.example.com/apps/zorvane",
  "privacyPolicyUrl": "https://zorvane.example.org/privacy",
  "bannerAdUnitId": "banner-0000",
  "interstitialAdUnitId": "interstitial-0000",
  "rewardedAdUnitId": "rewarded-0000")";
  if (!pacing.empty()) s += ",\n  \"adPacing\": " + pacing;
  return s + "\n}";
}

TEST(AdPacingSettings, LeftOutRulesKeepTheirDefaultsAndGivenOnesAreRead) {
  const auto none = DeploymentSettings::Parse(WithPacing(""), "settings.json");
  // Must stop the test on failure, since the lines below read through settings.
  ASSERT_TRUE(none.Ok()) << none.error;
  EXPECT_EQ(none.settings->adPacing.firstLevel, 6);
  EXPECT_EQ(none.settings->adPacing.levelEndsBetween, 3);
  EXPECT_EQ(none.settings->adPacing.secondsBetween, 120.0);
  EXPECT_EQ(none.settings->adPacing.retryWindowSeconds, 10.0);

  // Gives three of the four rules, so the missing one must fall back to 3 on its own. The values
  // also show that seconds may be fractional and that a retry window of 0 is accepted, not taken
  // as left out.
  const auto some = DeploymentSettings::Parse(
      WithPacing(R"({"interstitialsFromLevel": 2, "secondsBetweenInterstitials": 45.5, "lossRetryWindowSeconds": 0})"),
      "settings.json");
  ASSERT_TRUE(some.Ok()) << some.error;
  EXPECT_EQ(some.settings->adPacing.firstLevel, 2);
  EXPECT_EQ(some.settings->adPacing.levelEndsBetween, 3) << "left out";
  EXPECT_EQ(some.settings->adPacing.secondsBetween, 45.5);
  EXPECT_EQ(some.settings->adPacing.retryWindowSeconds, 0.0);
}

TEST(AdPacingSettings, ABadRuleIsNamedByFileAndPlace) {
  struct Case {
    std::string pacing, pointer, says;
  };
  // A value that is no object is reported at /adPacing itself, a bad rule at its own key below
  // that. In the last row secondsBetween is the field's name in the parsed settings; the file's
  // key is secondsBetweenInterstitials, so it counts as unknown.
  const Case cases[] = {
      {"3", "/adPacing", "expected an object of pacing rules, found number"},
      {R"({"interstitialsFromLevel": 0})", "/adPacing/interstitialsFromLevel", "a whole number of at least 1"},
      {R"({"interstitialsFromLevel": 2.5})", "/adPacing/interstitialsFromLevel", "a whole number"},
      {R"({"levelEndsBetweenInterstitials": "3"})", "/adPacing/levelEndsBetweenInterstitials", "found string"},
      {R"({"secondsBetweenInterstitials": -1})", "/adPacing/secondsBetweenInterstitials",
       "0 or more and at most 1000000"},
      {R"({"lossRetryWindowSeconds": 1e9})", "/adPacing/lossRetryWindowSeconds", "at most 1000000"},
      {R"({"secondsBetween": 60})", "/adPacing/secondsBetween", "unknown pacing rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pacing);
    const auto r = DeploymentSettings::Parse(WithPacing(c.pacing), "content/settings.json");
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.errorPointer, c.pointer);
    // For the first row the message must begin "content/settings.json: at /adPacing: ", with the
    // file name just as it was passed to Parse.
    EXPECT_THAT(r.error, ::testing::StartsWith("content/settings.json: at " + c.pointer + ": "));
    EXPECT_THAT(r.error, ::testing::HasSubstr(c.says));
  }
}

}  // namespace
}  // namespace zorvane
