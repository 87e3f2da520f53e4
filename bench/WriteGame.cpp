// Writes the benchmarks' game folder (master.dat and the Unofficial Patch folder) for scripts/bench.
#include <cstdio>

#include "GameBenchData.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrok_bench_write_game FOLDER\n");
        return 2;
    }
    return vrok::bench::WriteBenchGame(argv[1], VROK_SHARED_DIR, true) ? 0 : 1;
}
