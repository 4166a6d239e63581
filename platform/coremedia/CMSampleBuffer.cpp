/*
 * Builds frames through two factories that differ only in the validity flag they set.
 */
#include "coremedia/CMSampleBuffer.h"

#include <utility>

std::shared_ptr<CMSampleBuffer> CMSampleBuffer::create(CVImageBufferRef imageBuffer, CMTime presentationTime) {
    return std::make_shared<CMSampleBuffer>(std::move(imageBuffer), presentationTime, true);
}

std::shared_ptr<CMSampleBuffer> CMSampleBuffer::createInvalid() {
    // An invalid frame carries no image and a zeroed time, so CMSampleBufferGetImageBuffer on it
    // gives an empty buffer.
    return std::make_shared<CMSampleBuffer>(nullptr, CMTime{}, false);
}

CMSampleBuffer::CMSampleBuffer(CVImageBufferRef imageBuffer, CMTime presentationTime, bool valid)
    : imageBuffer_(std::move(imageBuffer)), presentationTime_(presentationTime), valid_(valid) {}
