// Which moves of a game the sampler keeps, and with which result, for each way a game can end.
#include <gtest/gtest.h>

#include "match/samples/Sampler.h"

using namespace quintor::game;
using namespace quintor::match;

namespace {

// Seven stones, the first two from the opening, the last placed by `mover` (X on odd counts).
GameRecord Game(GameEnd end, int number = 1) {
    GameRecord r;
    r.game = number;
    r.openingMoves = 2;
    r.moves = {{10, 10}, {11, 11}, {9, 9}, {12, 12}, {8, 8}, {13, 13}, {7, 7}};
    r.rules.rule = end == GameEnd::Forbidden ? Rule::Renju : Rule::Freestyle;
    r.outcome = GameOutcome::On(end, CELL_X);
    return r;
}

std::vector<std::pair<int, int>> Kept(const GameRecord& r, double freq = 1.0) {
    std::vector<std::pair<int, int>> kept;
    for (const SampledMove& m : SampleGame(r, freq, 3)) {
        kept.emplace_back(m.ply, m.result);
    }
    return kept;
}

}  // namespace

TEST(Sampler, EachEndKeepsTheEngineMovesItShould) {
    using Kept_ = std::vector<std::pair<int, int>>;
    // X (plies 2, 4, 6) made five: wins; O loses.
    EXPECT_EQ(Kept(Game(GameEnd::Five)), (Kept_{{2, 2}, {3, 0}, {4, 2}, {5, 0}, {6, 2}}));
    EXPECT_EQ(Kept(Game(GameEnd::FullBoard)), (Kept_{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
    // X's last stone was forbidden: not kept; X lost.
    EXPECT_EQ(Kept(Game(GameEnd::Forbidden)), (Kept_{{2, 0}, {3, 2}, {4, 0}, {5, 2}}));
    for (const GameEnd failure : {GameEnd::Timeout, GameEnd::Crashed, GameEnd::IllegalMove,
                                  GameEnd::BadAnswer, GameEnd::ExchangeFailed,
                                  GameEnd::LaunchFailed}) {
        EXPECT_TRUE(Kept(Game(failure)).empty()) << EndName(failure);
    }
    EXPECT_TRUE(Kept(Game(GameEnd::Five), 0.0).empty());
}

TEST(Sampler, EncodingsOfAFewMoves) {
    GameRecord r = Game(GameEnd::Five);
    r.rules.rule = Rule::Renju;
    const std::vector<SampledMove> moves = {{2, 2}, {4, 2}};
    EXPECT_EQ(EncodeSamples(SampleFormat::Csv, r, moves), "k11l12,j10,2\nk11l12j10m13,i9,2\n");
    // result 2, ply 2, size 20: 0xA00A; rule 4, move (9,9) = 0x129 << 3 | 4 = 0x094C.
    EXPECT_EQ(EncodeSamples(SampleFormat::Bin, r, {{2, 2}}),
              std::string("\x0A\xA0\x4C\x09\x4A\x01\x6B\x01", 8));
    // size 20, rule 4, result 2, totalPly 5, initPly 2; moveCount 3; then the opening and the
    // three moves with flags 7 and no evaluation.
    const std::string binpack = EncodeSamples(SampleFormat::Binpack, r, moves);
    ASSERT_EQ(binpack.size(), 8u + 2 * 2 + 3 * 4);
    const auto word = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(binpack[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(binpack[at + 1])) << 8;
    };
    EXPECT_EQ(word(0) | word(2) << 16, 20u | 4u << 5 | 2u << 8 | 5u << 12 | 2u << 22);
    EXPECT_EQ(word(4) | word(6) << 16, 3u << 14);
    EXPECT_EQ(word(8), (10u << 5) | 10u);
    EXPECT_EQ(word(12), 7u | ((9u << 5) | 9u) << 6);
    EXPECT_EQ(word(14), 0u);
    EXPECT_EQ(EncodeSamples(SampleFormat::Csv, r, {}), "");
}

TEST(Sampler, SettingsWords) {
    const auto parsed = ParseSampleSettings("lz4 file=a.bin format=binpack freq=0.25 seed=9");
    ASSERT_TRUE(parsed) << parsed.Message();
    EXPECT_EQ(parsed->path, "a.bin");
    EXPECT_EQ(parsed->format, SampleFormat::Binpack);
    EXPECT_EQ(parsed->freq, 0.25);
    EXPECT_TRUE(parsed->lz4);
    EXPECT_EQ(parsed->seed, 9u);
    for (const char* bad : {"file=a freq=nan", "file=a freq=1e", "file=a seed=-1", "file=a x",
                            "file= format=csv", "file=a format=CSV"}) {
        EXPECT_FALSE(ParseSampleSettings(bad)) << bad;
    }
}
