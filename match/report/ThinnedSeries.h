#pragma once

#include <cstddef>
#include <vector>

namespace quintor::match {

// A series of points taken as games go on (x: the games finished), thinned as it grows so that it
// never holds more than its capacity: a point is taken every Stride() games, and when the series
// is full every other point is dropped and the stride doubles. The points stay evenly spread over
// the whole run, whatever its length, in memory that does not grow with the number of games.
class ThinnedSeries {
  public:
    struct Point {
        int x = 0;
        std::vector<double> values;
    };

    // @pre capacity >= 2
    explicit ThinnedSeries(std::size_t capacity);

    // True when the point of game count `x` would be taken: the caller computes its values only
    // then.
    bool Wants(int x) const { return x % m_stride == 0; }
    // Takes the point when Wants(point.x); drops it otherwise.
    void Add(Point point);

    const std::vector<Point>& Points() const { return m_points; }
    int Stride() const { return m_stride; }

  private:
    std::size_t m_capacity;
    int m_stride = 1;
    std::vector<Point> m_points;
};

}  // namespace quintor::match
