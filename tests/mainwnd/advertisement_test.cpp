/*
 * Checks that ReadAdvertisement accepts a folder's adConfig.xml only when it parses, names an
 * image that loads from inside that folder, and gives an http or https link; each refusal must
 * leave a reason in `why`. A second test checks that DeviceEventForAction maps just the "add" and
 * "remove" actions to device events.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "mainwnd/ad_panel.h"
#include "platform/winsys/device_monitor.h"
#include "tests/support/scratch_folder.h"

using namespace ziduvo::testing;

namespace ziduvo {
namespace {

TEST(Advertisement, OnlyASoundConfigurationWithAnImageAndAWebLinkIsShown) {
  ScratchFolder folder;
  // A real image copied from the source tree, beside a .png that is not an image, so a missing
  // file, a broken file and a good file can each be named.
  std::filesystem::copy_file(std::string(ZIDUVO_SOURCE_DIR) + "/ui/skin/point.png", folder / "ad.png");
  WriteText(folder / "broken.png", "not an image");
  struct Case {
    const char* config;  // null: no adConfig.xml at all
    bool shown;
  };
  // Refused in order: no file, XML cut short, no Ad, no link, a file: link, a bare path, an image
  // outside the folder, a missing image, a non-image; shown: https with a space and text, and
  // plain http.
  const Case cases[] = {
      {nullptr, false},
      {"<AdConfig><Ad image=\"ad.png\" link=\"https://example.com\"", false},  // cut short
      {"<AdConfig/>", false},
      {"<AdConfig><Ad image=\"ad.png\"/></AdConfig>", false},
      {"<AdConfig><Ad image=\"ad.png\" link=\"file:///etc/passwd\"/></AdConfig>", false},
      {"<AdConfig><Ad image=\"ad.png\" link=\"/usr/bin/xterm\"/></AdConfig>", false},
      {"<AdConfig><Ad image=\"../ad.png\" link=\"https://example.com\"/></AdConfig>", false},
      {"<AdConfig><Ad image=\"missing.png\" link=\"https://example.com\"/></AdConfig>", false},
      {"<AdConfig><Ad image=\"broken.png\" link=\"https://example.com\"/></AdConfig>", false},
      {"<AdConfig><Ad image=\"ad.png\" link=\"https://example.com/a b\" text=\"Offer\"/></AdConfig>", true},
      {"<AdConfig><Ad image=\"ad.png\" link=\"http://example.com\"/></AdConfig>", true},
  };
  for (const Case& c : cases) {
    // Removed before every case so that the null case really has no config left over from the case
    // before it.
    std::filesystem::remove(folder / "adConfig.xml");
    if (c.config) WriteText(folder / "adConfig.xml", c.config);
    std::string why;
    std::optional<Advertisement> ad = ReadAdvertisement(folder.str(), &why);
    EXPECT_EQ(ad.has_value(), c.shown) << (c.config ? c.config : "(none)");
    if (!c.shown) {
      // Every refusal must fill `why`, and a shown advertisement must carry a loaded image.
      EXPECT_FALSE(why.empty()) << (c.config ? c.config : "(none)");
    } else {
      EXPECT_NE(ad->image, nullptr);
    }
  }
}

TEST(DeviceMonitor, OnlyAddAndRemoveAreDeviceEvents) {
  EXPECT_EQ(winsys::DeviceEventForAction("add"), winsys::kDeviceArrival);
  EXPECT_EQ(winsys::DeviceEventForAction("remove"), winsys::kDeviceRemoveComplete);
  // Every other action, the empty one included, maps to 0, meaning no event.
  for (const char* other : {"change", "bind", "unbind", "move", "online", ""})
    EXPECT_EQ(winsys::DeviceEventForAction(other), 0u) << other;
}

}  // namespace
}  // namespace ziduvo
