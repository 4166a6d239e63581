/*
 * Static setters that write simulated device state straight into the shared UIDevice,
 * UIApplication and UIScreen objects, each call taking effect at once; reset() runs the same
 * setters in order to restore one fixed baseline.
 */
#include "simulator/SimulatedDevice.h"

#include "uikit/UIApplication.h"
#include "uikit/UIDevice.h"
#include "uikit/UIScreen.h"

void SimulatedDevice::setOrientation(UIDeviceOrientation orientation) {
    UIDevice::currentDevice()->setOrientation(orientation);
}

void SimulatedDevice::setStatusBarOrientation(UIInterfaceOrientation orientation) {
    UIApplication::sharedApplication()->setStatusBarOrientation(orientation);
}

void SimulatedDevice::setScreenScale(CGFloat scale) {
    UIScreen::mainScreen()->setScale(scale);
}

void SimulatedDevice::setScreenSize(CGFloat width, CGFloat height) {
    UIScreen::mainScreen()->setSize(width, height);
}

void SimulatedDevice::reset() {
    setOrientation(UIDeviceOrientation::portrait);
    setStatusBarOrientation(UIInterfaceOrientation::portrait);
    // Scale 2 on 390 x 844 points gives a 780 x 1688 pixel picture when the screen is snapshotted.
    setScreenScale(2.0);
    setScreenSize(390, 844);
}
