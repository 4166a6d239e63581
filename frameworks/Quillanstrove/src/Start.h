#pragma once

#include "foundation/NSObject.h"

// Any thread (it holds nothing).
// The framework's one class, internal and empty: it offers nothing and the framework never makes
// one. The object runtime lists it once the library is loaded.
class Start : public NSObject {};
