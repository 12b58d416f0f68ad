#pragma once
#include "platform/core/World.h"

namespace zorvane {

// Starts the advertising service once per run and publishes whether it is ready. Every copy
// survives scene loads; the first live one is the shared instance.
//
// The start has three states, kept in two shared flags:
//   not requested (or came back without a status): both false;
//   pending:                                       _initPending;
//   ready:                                         _isInitialized.
class AdsController : public zv::Component {
 public:
  static zv::Ref<AdsController> inst;  // first live copy wins
  static bool _isInitialized;          // the ad service is ready
  static bool _initPending;            // a start was requested and has not come back

  void InitializeAds();

 protected:
  void OnCreate() override;
  void OnFirstRun() override;
  // The service's callbacks are delivered here, on the main thread, once a frame.
  void OnFrame() override;
};

}  // namespace zorvane
