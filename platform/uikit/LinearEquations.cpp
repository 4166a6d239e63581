/*
 * Adds equations one at a time by Gauss-Jordan elimination, so every stored row has a pivot
 * coefficient of exactly 1 that is 0 in every other row; lookups then read a row by its pivot.
 */
#include "uikit/LinearEquations.h"

#include <cmath>

namespace {

// Layout works in points: anything below this is rounding noise.
constexpr double kTolerance = 1e-7;

bool isZero(double value) {
    return std::fabs(value) < kTolerance;
}

}  // namespace

LinearEquations::Outcome LinearEquations::add(const Terms& terms, double constant) {
    // Repeated unknowns are summed: {(0, 2), (0, 1)} gives a coefficient of 3 for unknown 0.
    std::vector<double> coefficients(unknowns_, 0.0);
    for (const auto& [unknown, coefficient] : terms) {
        coefficients[unknown] += coefficient;
    }
    // Eliminate the pivots of the rows already there.
    for (const Row& row : rows_) {
        // Each stored row's pivot is 1 and absent from the other rows, so subtracting factor times
        // the row clears that pivot without reintroducing earlier ones.
        double factor = coefficients[row.pivot];
        if (factor == 0) {
            continue;
        }
        for (std::size_t i = 0; i < unknowns_; ++i) {
            coefficients[i] -= factor * row.coefficients[i];
        }
        constant -= factor * row.constant;
    }
    std::size_t pivot = unknowns_;
    // Takes the largest remaining coefficient as the pivot to limit rounding error; coefficients
    // within the tolerance are never chosen.
    for (std::size_t i = 0; i < unknowns_; ++i) {
        if (!isZero(coefficients[i]) &&
            (pivot == unknowns_ || std::fabs(coefficients[i]) > std::fabs(coefficients[pivot]))) {
            pivot = i;
        }
    }
    if (pivot == unknowns_) {
        // With nothing left, 0 = 0 follows from the rows and 0 = c with c nonzero contradicts
        // them; rows_ is untouched in both cases.
        return isZero(constant) ? Outcome::redundant : Outcome::contradiction;
    }
    double scale = coefficients[pivot];
    for (double& coefficient : coefficients) {
        // Dividing by the pivot coefficient turns 2x + 4y = 6 into x + 2y = 3; near-zero entries
        // become exactly 0 so the == 0 tests elsewhere hold.
        coefficient = isZero(coefficient) ? 0 : coefficient / scale;
    }
    constant /= scale;
    // Set exactly, so the division's rounding cannot leave the pivot off 1.
    coefficients[pivot] = 1;
    // Keep the form reduced: the new pivot leaves every other row.
    for (Row& row : rows_) {
        double factor = row.coefficients[pivot];
        if (factor == 0) {
            continue;
        }
        for (std::size_t i = 0; i < unknowns_; ++i) {
            row.coefficients[i] -= factor * coefficients[i];
            if (isZero(row.coefficients[i])) {
                row.coefficients[i] = 0;
            }
        }
        // Forced to exactly 0 so the invariant does not rest on the subtraction's rounding.
        row.coefficients[pivot] = 0;
        row.constant -= factor * constant;
    }
    // Rows stay in insertion order, not pivot order, so rowWithPivot scans them.
    rows_.push_back(Row{std::move(coefficients), constant, pivot});
    return Outcome::added;
}

const LinearEquations::Row* LinearEquations::rowWithPivot(std::size_t unknown) const {
    for (const Row& row : rows_) {
        if (row.pivot == unknown) {
            return &row;
        }
    }
    return nullptr;
}

bool LinearEquations::isDetermined(std::size_t unknown) const {
    const Row* row = rowWithPivot(unknown);
    if (row == nullptr) {
        return false;
    }
    // In reduced form the row's other unknowns are free ones: it fixes the pivot only alone.
    for (std::size_t i = 0; i < unknowns_; ++i) {
        if (i != unknown && row->coefficients[i] != 0) {
            return false;
        }
    }
    return true;
}

double LinearEquations::value(std::size_t unknown) const {
    const Row* row = rowWithPivot(unknown);
    // Returns 0 for an unknown with no pivot row, which is never determined.
    return row != nullptr ? row->constant : 0;
}
