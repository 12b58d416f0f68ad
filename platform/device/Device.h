#pragma once

// Everything the game asks of the device, each as an interface with a real
// and a scripted implementation.
#include "platform/device/Clock.h"
#include "platform/device/Haptics.h"
#include "platform/device/Network.h"
#include "platform/device/Random.h"
#include "platform/device/UrlOpener.h"
