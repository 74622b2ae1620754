#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/soak/harness/ProcScan.h"

// The hostile-engine soak: a match of two mix engines (engines/mix) through the real
// quintor-match, watched from the outside through /proc while it runs, and checked afterwards.
struct SoakOptions {
    std::string match;      // the quintor-match executable
    std::string mixEngine;  // the mix-engine executable
    int games = 300;
    int concurrency = 2;
    int timeoutMs = 150;  // the engine wait
    int settleMs = 0;
    std::uint64_t seed = 1;  // QUINTOR_MIX_SEED
    int floodMiB = 32;       // the cap of a flooding engine
    bool keep = false;       // leave the scratch directory for a look afterwards
    // Whether the runner's memory must not grow. Off for a runner built with AddressSanitizer,
    // whose quarantine of freed memory makes resident memory grow by design.
    bool checkMemory = true;
};

// The figures of a soak and every check that failed.
struct SoakReport {
    int games = 0;    // recorded games
    int turns = 0;    // engine runs, from the engines' journal
    int moves = 0;    // stones placed
    int cutOffs = 0;  // games ended by a run the engine wait cut off before it could act
    std::map<std::string, int> ends;
    std::map<std::string, int> acts;
    double seconds = 0;
    int samples = 0;  // looks at the runner while it ran

    // The runner early (after about a tenth of the games) and late (after three quarters).
    int earlyGame = 0;
    int lateGame = 0;
    ProcScan::Memory earlyMemory;
    ProcScan::Memory lateMemory;
    int earlySteadyFds = 0;
    int lateSteadyFds = 0;
    int transientFdsMax = 0;  // pidfds and exchange files open at once, at most
    int zombiesMax = 0;       // zombie children of the runner seen at once, at most
    long long longestZombieMs = 0;

    std::string scratch;  // the scratch directory (removed unless kept)
    std::vector<std::string> failures;

    bool Passed() const { return failures.empty(); }
    // Several lines, each ending with a line feed.
    std::string Text() const;
};

// Runs the soak in a fresh scratch directory of the system temporary directory and removes it
// afterwards (unless options.keep). Never throws; a soak that cannot even start reports that as
// a failure.
SoakReport RunSoak(const SoakOptions& options);
