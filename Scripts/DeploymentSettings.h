#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

struct DeploymentSettingsResult;

// Values that differ per deployment of the game: where "Rate" and "Policy" lead, and the ad
// units. Parsed from the text of the settings file; reading the file is the front end's job.
struct DeploymentSettings {
  std::string storeUrl;
  std::string privacyPolicyUrl;
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;

  // `fileName` only names the file in error messages. Every key is required; keys the game does
  // not know are ignored.
  static DeploymentSettingsResult Parse(std::string_view text, std::string_view fileName);
};

struct DeploymentSettingsResult {
  std::optional<DeploymentSettings> settings;  // set when the text was valid
  std::string errorPointer;  // JSON pointer of the bad place; "" is the whole document
  std::string error;         // "<file>: at <pointer>: <what was expected>"
  std::string expected;      // what was expected alone, for reports that name file and place apart

  bool Ok() const { return settings.has_value(); }
};

}  // namespace zorvane
