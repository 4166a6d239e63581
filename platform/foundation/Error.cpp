/*
 * Builds the immutable failure value by moving its three parts in.
 */
#include "foundation/Error.h"

#include <utility>

Error::Error(std::string domain, long code, std::string localizedDescription)
    : domain_(std::move(domain)), code_(code), localizedDescription_(std::move(localizedDescription)) {}
