#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "coregraphics/CGImage.h"
#include "coremedia/CMSampleBuffer.h"
#include "corevideo/CVPixelBuffer.h"
#include "simulator/SensorFrames.h"
#include "uikit/UIImage.h"

// Any thread.
// Camera frames made of the pictures in samples/ (QUOREL_SAMPLES_DIR, which the test program
// defines), and the check that an image holds a frame's pixels.

// A 480 x 360 sensor frame of a sample picture, as the front camera takes it with the device
// held as now.
inline CMSampleBufferRef pictureFrame(const std::string& name) {
    const auto picture = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/" + name);
    EXPECT_TRUE(picture) << name;
    return CMSampleBuffer::create(
        SensorFrames::fromPicture(picture ? picture->CGImage() : nullptr, AVCaptureDevicePosition::front, 480, 360));
}

// Whether the image holds exactly the frame's pixels, row by row.
inline bool samePixels(const CGImageRef& image, const CVPixelBufferRef& frame) {
    if (!image || !frame || image->width() != frame->width() || image->height() != frame->height()) {
        return false;
    }
    for (std::size_t y = 0; y < frame->height(); ++y) {
        if (std::memcmp(image->bytes() + y * image->bytesPerRow(), frame->baseAddress() + y * frame->bytesPerRow(),
                        frame->width() * 4) != 0) {
            return false;
        }
    }
    return true;
}
