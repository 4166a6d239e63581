/*
 * Registers both test controllers with the shared class registry during static initialization, so
 * storyboards can build them by name. The `false` passed for "picture" gives the strong outlet the
 * tests expect; "panel" stays weak.
 */
#include "StoryboardTestSupport.h"

#include "foundation/ClassRegistry.h"

static const bool storyTestControllerRegistered = ClassRegistry::shared().registerClass(
    runtimeClassOf<StoryTestController>("StoryTestController", "UIViewController")
        .addOutlet("panel",
                   outletOf<StoryTestController, UIView>("UIView", &StoryTestController::setPanel))
        .addOutlet("picture", outletOf<StoryTestController, UIImageView>(
                                  "UIImageView", &StoryTestController::setPicture, false))
        .addAction("okPressed:", actionOf(&StoryTestController::okPressed)));

// Only this qualified name matches a scene that gives both customModule and customClass.
static const bool moduleControllerRegistered = ClassRegistry::shared().registerClass(
    runtimeClassOf<ModuleController>("Tests.ModuleController", "UIViewController"));
