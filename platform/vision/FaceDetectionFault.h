#pragma once

#include <optional>
#include <string>

// Any thread.
// A failure that every face detection reports, with the given description, instead of looking
// at the image while it is set: the switch the simulator turns for the failure paths.
class FaceDetectionFault {
public:
    // Detection fails with `description` from now on; none lets it succeed again.
    static void set(std::optional<std::string> description);
    static std::optional<std::string> current();
};
