// soak_bench: the hostile-engine soak at full length. Prints the figures and exits 1 when a
// check failed. Options: --games N (default 400), --timeout-ms MS (150), --seed S (1),
// --flood-mb MIB (64), --concurrency J (2), --keep (leave the scratch directory).
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/soak/harness/Soak.h"

int main(int argc, char** argv) {
    SoakOptions options;
    options.match = QUINTOR_MATCH;
    options.mixEngine = std::string(QUINTOR_ENGINES_DIR) + "/mix-engine";
    options.games = 400;
    options.floodMiB = 64;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--games" && hasValue) {
            options.games = std::atoi(argv[++i]);
        } else if (arg == "--timeout-ms" && hasValue) {
            options.timeoutMs = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--flood-mb" && hasValue) {
            options.floodMiB = std::atoi(argv[++i]);
        } else if (arg == "--concurrency" && hasValue) {
            options.concurrency = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: soak_bench [--games N] [--timeout-ms MS] [--seed S] "
                         "[--flood-mb MIB] [--concurrency J] [--keep]\n";
            return 2;
        }
    }
    const SoakReport report = RunSoak(options);
    std::cout << report.Text();
    if (options.keep) {
        std::cout << "scratch directory kept: " << report.scratch << "\n";
    }
    return report.Passed() ? 0 : 1;
}
