#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DemoOptions.h"

class CountedFrameSource;

// Main thread.
// The simulated front camera the demo films with: the pictures it plays in a loop and how many
// frames each one lasts.
class DemoCamera {
public:
    // The camera for the options: the given pictures one frame each, or the samples (a scene, a
    // person, the scene again) for a moment each. None when a picture cannot be read; `error`
    // then names the file.
    static std::optional<DemoCamera> load(const DemoOptions& options, std::string& error);

    // Puts the camera on the simulated device as its front camera.
    void install();
    // Whether a capture session still runs it (its camera thread has not ended).
    bool isRunning() const;

private:
    explicit DemoCamera(std::shared_ptr<CountedFrameSource> film);

    std::shared_ptr<CountedFrameSource> film_;
};
