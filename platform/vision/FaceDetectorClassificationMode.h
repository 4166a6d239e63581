#pragma once

// Whether a face detector reports how likely a face smiles and has its eyes open.
enum class FaceDetectorClassificationMode : int {
    none = 1,
    all = 2,
};
