#include "foundation/Warning.h"

#include <cstdio>

#include "foundation/Print.h"

void printWarning(std::string_view line) {
    writeLine(stderr, line);
}
