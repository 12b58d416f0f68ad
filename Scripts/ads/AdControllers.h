#pragma once
// The ad controllers the level flow calls: the service start-up and one controller per ad kind.
#include "Scripts/ads/AdsController.h"
#include "Scripts/ads/BannerViewController.h"
#include "Scripts/ads/InterstitialAdController.h"
#include "Scripts/ads/RewardedAdController.h"
