#include "engines/easy/MoveChooser.h"

#include <cstdlib>

namespace {

constexpr int kCentreIndex = 4;  // the cell itself within a nine-cell line
constexpr int kNeed = 5;
constexpr int kReach = 2;  // how far from a stone a candidate cell may lie
constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// Ranks, far apart so that a higher rank always outweighs any sum of lower ones.
constexpr long long kWinNow = 1'000'000'000'000;
constexpr long long kUnstoppable = 10'000'000'000;  // open four, double four, four and three
constexpr long long kDoubleThree = 100'000'000;
// Weights of single shapes, summed over the four directions.
constexpr long long kFourWeight = 6'000;
constexpr long long kOpenThreeWeight = 8'000;
constexpr long long kThreeWeight = 600;
constexpr long long kPotentialWeight = 12;
// The opponent's threats count for less than ours of the same rank: ours come first.
constexpr long long kDefenceDivisor = 2;

int Distance(int a, int b) {
    return std::abs(a - b);
}

}  // namespace

MoveChooser::Line MoveChooser::LineAt(int x, int y, int dx, int dy, Cell side) const {
    Line line{};
    for (int i = 0; i < 9; ++i) {
        const int cx = x + (i - kCentreIndex) * dx;
        const int cy = y + (i - kCentreIndex) * dy;
        if (cx < 0 || cx >= kSize || cy < 0 || cy >= kSize) {
            line[i] = Seen::Blocked;
        } else {
            const Cell c = At(cx, cy);
            line[i] = c == kEmpty ? Seen::Free : c == side ? Seen::Mine : Seen::Blocked;
        }
    }
    line[kCentreIndex] = Seen::Mine;
    return line;
}

bool MoveChooser::HasFive(const Line& line) {
    int from = kCentreIndex, to = kCentreIndex;
    while (from > 0 && line[from - 1] == Seen::Mine) {
        --from;
    }
    while (to < 8 && line[to + 1] == Seen::Mine) {
        ++to;
    }
    return to - from + 1 >= kNeed;
}

// How many free cells of the line would each complete a five through the centre.
int MoveChooser::FivePoints(const Line& line) {
    int points = 0;
    for (int i = 0; i < 9; ++i) {
        if (line[i] == Seen::Free) {
            Line next = line;
            next[i] = Seen::Mine;
            points += HasFive(next);
        }
    }
    return points;
}

// Own stones in the best five-cell window through the centre that the other side does not
// block, counted over all such windows: a measure of room to grow.
int MoveChooser::Potential(const Line& line) {
    int total = 0;
    for (int start = 0; start + kNeed <= 9; ++start) {
        if (start > kCentreIndex || start + kNeed <= kCentreIndex) {
            continue;
        }
        int mine = 0;
        bool open = true;
        for (int i = start; i < start + kNeed; ++i) {
            open = open && line[i] != Seen::Blocked;
            mine += line[i] == Seen::Mine;
        }
        total += open ? mine * mine : 0;
    }
    return total;
}

MoveChooser::Shape MoveChooser::Classify(Line line) {
    if (HasFive(line)) {
        return Shape::Five;
    }
    if (const int points = FivePoints(line); points > 0) {
        return points >= 2 ? Shape::OpenFour : Shape::Four;
    }
    Shape best = Shape::None;
    for (int i = 0; i < 9; ++i) {
        if (line[i] != Seen::Free) {
            continue;
        }
        line[i] = Seen::Mine;
        const int points = FivePoints(line);
        line[i] = Seen::Free;
        if (points >= 2) {
            return Shape::OpenThree;
        }
        if (points == 1) {
            best = Shape::Three;
        }
    }
    return best;
}

long long MoveChooser::SideScore(int x, int y, Cell side) const {
    int fours = 0, openThrees = 0;
    long long sum = 0;
    for (const auto& d : kDirections) {
        const Line line = LineAt(x, y, d[0], d[1], side);
        switch (Classify(line)) {
            case Shape::Five:
                return kWinNow;
            case Shape::OpenFour:
                fours += 2;
                break;
            case Shape::Four:
                ++fours;
                sum += kFourWeight;
                break;
            case Shape::OpenThree:
                ++openThrees;
                sum += kOpenThreeWeight;
                break;
            case Shape::Three:
                sum += kThreeWeight;
                break;
            default:
                break;
        }
        sum += kPotentialWeight * Potential(line);
    }
    if (fours >= 2 || (fours == 1 && openThrees >= 1)) {
        return kUnstoppable + sum;
    }
    if (openThrees >= 2) {
        return kDoubleThree + sum;
    }
    return sum;
}

long long MoveChooser::Score(int x, int y) const {
    return SideScore(x, y, kOwn) * kDefenceDivisor + SideScore(x, y, kOpponent);
}

bool MoveChooser::NearStones(int x, int y) const {
    for (int cy = y - kReach; cy <= y + kReach; ++cy) {
        for (int cx = x - kReach; cx <= x + kReach; ++cx) {
            if (cx >= 0 && cx < kSize && cy >= 0 && cy < kSize && At(cx, cy) != kEmpty) {
                return true;
            }
        }
    }
    return false;
}

MoveChooser::Move MoveChooser::Choose() const {
    constexpr int kCentre = kSize / 2;
    Move best;
    long long bestScore = -1;
    int bestDistance = 0;
    bool anyStone = false;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            anyStone = anyStone || At(x, y) != kEmpty;
        }
    }
    if (!anyStone) {
        return {kCentre, kCentre};
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (At(x, y) != kEmpty || !NearStones(x, y)) {
                continue;
            }
            const long long score = Score(x, y);
            const int distance = Distance(x, kCentre) + Distance(y, kCentre);
            if (score > bestScore || (score == bestScore && distance < bestDistance)) {
                best = {x, y};
                bestScore = score;
                bestDistance = distance;
            }
        }
    }
    return best;
}
