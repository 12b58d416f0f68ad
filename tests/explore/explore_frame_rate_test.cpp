// A walk at a slow device's frame rate: boardings still end, nothing stays busy for ever.
#include <gtest/gtest.h>

#include "tools/explore/Explorer.h"

namespace zorvane::explore {
namespace {

TEST(ExplorerFrameRate, WalksAtTwelveFramesASecondFindNothing) {
  Config config;
  config.content = std::string(ZV_SOURCE_DIR) + "/content";
  config.steps = 600;
  config.shrinkCpu = 0;
  config.force = {"--fps", "12"};
  // Each of these seeds stranded a boarding at this rate when a frame moved a car past its marks.
  for (std::uint32_t seed : {1u, 2u, 4u}) {
    const auto found = Explore(seed, config);
    EXPECT_FALSE(found) << "seed " << seed << ": " << found->check << ": " << found->detail;
  }
}

}  // namespace
}  // namespace zorvane::explore
