// Cars at rest keep their place in the physics from step to step; a car driving into one must
// still meet it, every time, and a car leaving must still meet the road.
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/Simulator.h"

namespace zorvane::sim {
namespace {

const std::string kRoot = ZV_SOURCE_DIR;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LotContacts, ABlockedCarBouncesOffTheCarAtRestEachTimeItIsTapped) {
  // Level 98: c9's lane runs into c2, which stands still the whole time; c1 has a free lane to
  // the road and a spot. A car that punched another takes presses again once the shake is over.
  std::istringstream in("wait 2\ntap c9\nidle\nwait 1\ntap c1\nidle\ntap c9\nidle\nwait 1\ntap c9\nidle\n");
  std::ostringstream out, err;
  ASSERT_EQ(sim::Run({"--set", "Level no=98", "--trace"}, in, out, err, kRoot + "/content"), 0) << err.str();
  const std::string trace = out.str();
  EXPECT_EQ(Count(trace, "] bounce c9\n"), 3u) << trace;
  EXPECT_EQ(Count(trace, "] bounce c2\n"), 3u) << "the car it hits shakes each time\n" << trace;
  EXPECT_EQ(Count(trace, "] in the lot c9\n"), 3u) << trace;
  EXPECT_EQ(Count(trace, "] road c1\n"), 1u) << trace;
  EXPECT_EQ(Count(trace, "] park c1\n"), 1u) << trace;
}

}  // namespace
}  // namespace zorvane::sim
