/*
 * Tells the banner every frame whether to stay off the screen, according to whether a listed menu
 * shows. Destruction holds it off as well, since no later frame of this component could.
 */
#include "app/assembly/BannerPlacement.h"

#include "Scripts/ads/BannerViewController.h"
#include "platform/ui/UiQuery.h"

namespace zorvane::assembly {

bool BannerOnlyInPlay::MenuShown() const {
  // An object counts only if it is both active in the hierarchy and visible; references that give
  // null are passed over.
  for (const zv::Ref<zv::GameObject>& m : menus)
    if (const zv::GameObject* o = m.get(); o && o->ActiveInHierarchy() && zv::IsVisible(*o)) return true;
  return false;
}

void BannerOnlyInPlay::OnFrame() {
  if (BannerViewController* banner = BannerViewController::instance.get()) banner->HoldOffScreen(MenuShown());
}

void BannerOnlyInPlay::OnDestroyed() {
  if (BannerViewController* banner = BannerViewController::instance.get()) banner->HoldOffScreen(true);
}

}  // namespace zorvane::assembly
