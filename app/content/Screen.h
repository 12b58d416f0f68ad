#pragma once
// Can the level be won from what the screen shows? The screen shows the lot cars, the car at the
// mouth of each queue (not those behind it, only how many), the front passenger group and the
// next one (and any the level shows from the start); a hidden group appears when it steps up
// behind the front one. The level counts as won from the screen when one way of playing, each
// tap chosen from what is shown, wins however the hidden cars of each queue and the hidden
// passengers are ordered: each queue's hidden cars in any order, the hidden passengers in any
// order over the hidden seats.
#include "app/content/Solver.h"

namespace zorvane::levels {

enum class ScreenVerdict { Yes, No, Unknown };

// `nodes` bounds the positions tried; past it the answer is Unknown.
ScreenVerdict WinnableFromScreen(const Lot& lot, long long nodes);

}  // namespace zorvane::levels
