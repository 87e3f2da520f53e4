// Writes the benchmarks' game folder (master.dat, and the Unofficial Patch folder unless told no-patch) for
// scripts/bench.
#include <cstdio>
#include <cstring>

#include "GameBenchData.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "no-patch") != 0)) {
        std::fprintf(stderr, "usage: vrok_bench_write_game FOLDER [no-patch]\n");
        return 2;
    }
    return vrok::bench::WriteBenchGame(argv[1], VROK_SHARED_DIR, argc == 2) ? 0 : 1;
}
