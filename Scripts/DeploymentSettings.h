#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/AdPacing.h"

namespace zorvane {

struct DeploymentSettingsResult;

// Values that differ per deployment of the game: where "Rate" and "Policy" lead, the ad units
// and how often interstitials may come. Parsed from the text of the settings file; reading the
// file is the front end's job.
struct DeploymentSettings {
  std::string storeUrl;
  std::string privacyPolicyUrl;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  // "adPacing": {"interstitialsFromLevel", "levelEndsBetweenInterstitials",
  // "secondsBetweenInterstitials", "lossRetryWindowSeconds"}; the object and each key may be left
  // out (the defaults of zv::AdPacingRules), a key it does not know is a mistake.
  zv::AdPacingRules adPacing;
  // "language": which content/strings/<language>.json holds the interface texts; may be left out.
  std::string language = "en";

  // `fileName` only names the file in error messages. Every other key is required; keys the game
  // does not know are ignored at the top level.
  static DeploymentSettingsResult Parse(std::string_view text, std::string_view fileName);
};

struct DeploymentSettingsResult {
  std::optional<DeploymentSettings> settings;  // set when the text was valid
  std::string errorPointer;                    // JSON pointer of the bad place; "" is the whole document
  std::string error;                           // "<file>: at <pointer>: <what was expected>"
  std::string expected;                        // what was expected alone, for reports that name file and place apart

  bool Ok() const { return settings.has_value(); }
};

}  // namespace zorvane
