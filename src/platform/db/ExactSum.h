#pragma once
// The exact sum of doubles, rounded once at the end (Shewchuk's partials): the result does not
// depend on the order in which the values come, so that one pass over many rows and a pass over
// a few of them give the same sums. Non-finite values give the plain running sum.
#include <cmath>
#include <utility>
#include <vector>

namespace tv::db {

class ExactSum {
public:
    void Add(double x) {
        plain_ += x;
        if (std::isfinite(x))
            AddFinite(x);
        else
            special_ = true;
    }
    // Adds every value that `other` has taken.
    void Add(const ExactSum& other) {
        for (size_t j = 0; j < other.count_; ++j) AddFinite(other.partials_[j]);
        plain_ += other.plain_;
        special_ = special_ || other.special_;
    }
    // The exact sum, rounded to the nearest double (halves to even).
    double Value() const {
        if (special_) return plain_;
        size_t n = count_;
        if (n == 0) return 0.0;
        double hi = partials_[--n], lo = 0;
        while (n > 0) {
            const double x = hi, y = partials_[--n];
            hi = x + y;
            lo = y - (hi - x);
            if (lo != 0) break;
        }
        // Round half even across the remaining partials.
        if (n > 0 && ((lo < 0 && partials_[n - 1] < 0) || (lo > 0 && partials_[n - 1] > 0))) {
            const double y = lo * 2, x = hi + y;
            if (y == x - hi) hi = x;
        }
        return hi;
    }

private:
    void AddFinite(double x) {
        size_t i = 0;
        for (size_t j = 0; j < count_; ++j) {
            double y = partials_[j];
            if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0) partials_[i++] = lo;
            x = hi;
        }
        if (!std::isfinite(x)) special_ = true;
        if (i == partials_.size())
            partials_.push_back(x);
        else
            partials_[i] = x;
        count_ = i + 1;
    }

    // partials_[0, count_): non-overlapping, increasing in magnitude; the storage only grows.
    std::vector<double> partials_;
    size_t count_ = 0;
    double plain_ = 0;
    bool special_ = false;
};

}  // namespace tv::db
