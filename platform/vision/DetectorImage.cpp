/*
 * Makes a DetectorImage only from a valid sample buffer that carries an image buffer; the private
 * Key keeps construction inside this factory.
 */
#include "vision/DetectorImage.h"

#include <utility>

std::shared_ptr<DetectorImage> DetectorImage::imageWithSampleBuffer(CMSampleBufferRef sampleBuffer) {
    if (!CMSampleBufferIsValid(sampleBuffer) || !CMSampleBufferGetImageBuffer(sampleBuffer)) {
        return nullptr;
    }
    return std::make_shared<DetectorImage>(Key{}, std::move(sampleBuffer));
}

DetectorImage::DetectorImage(Key, CMSampleBufferRef sampleBuffer) : sampleBuffer_(std::move(sampleBuffer)) {}
