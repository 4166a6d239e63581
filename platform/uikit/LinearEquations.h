#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Any thread (one owner at a time).
// A system of linear equations over a fixed number of unknowns, kept in reduced row echelon
// form as equations are added, so that it can tell at once whether an equation contradicts the
// ones before it and which unknowns the equations fix.
class LinearEquations {
public:
    enum class Outcome { added, redundant, contradiction };
    // sum(coefficient * unknown) = constant
    using Terms = std::vector<std::pair<std::size_t, double>>;

    explicit LinearEquations(std::size_t unknowns) : unknowns_(unknowns) {}

    // Adds the equation unless it follows from the others (redundant) or contradicts them; in
    // either of those cases the system is unchanged.
    Outcome add(const Terms& terms, double constant);
    // Whether the equations so far leave the unknown a single value.
    bool isDetermined(std::size_t unknown) const;
    // The unknown's value; meaningful when it is determined.
    double value(std::size_t unknown) const;

private:
    struct Row {
        std::vector<double> coefficients;
        double constant;
        std::size_t pivot;
    };
    const Row* rowWithPivot(std::size_t unknown) const;

    std::size_t unknowns_;
    std::vector<Row> rows_;
};
