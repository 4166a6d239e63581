/*
 * Sets or clears the shared FaceDetectionFault: failWith stores the description, succeed stores
 * nullopt to clear it.
 */
#include "simulator/SimulatedFaceDetection.h"

#include "vision/FaceDetectionFault.h"

void SimulatedFaceDetection::failWith(const std::string& description) {
    FaceDetectionFault::set(description);
}

void SimulatedFaceDetection::succeed() {
    FaceDetectionFault::set(std::nullopt);
}
