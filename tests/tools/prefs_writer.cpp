// Child process of the prefs crash-safety test: writes increasing values to the store at argv[1]
// until it is killed, and reports each value on stdout once its commit has returned. Each round also
// writes a group of three keys in one Prefs::Transaction, which a kill must never split.
//
//   prefs_writer STORE [MAX_WRITES]
//
// It continues from the value already stored, so several runs on one store keep counting up.
// MAX_WRITES (default 1,000,000) bounds a run whose parent forgot to kill it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: prefs_writer STORE [MAX_WRITES]\n");
        return 2;
    }
    const long maxWrites = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 1000000L;
    engine::Log log;
    engine::Prefs prefs;
    if (!prefs.Open(argv[1], log)) return 1;
    int value = prefs.GetInt("counter", 0);
    for (long n = 0; n < maxWrites && value < 2000000000; ++n) {
        ++value;
        prefs.SetInt("counter", value);
        prefs.SetString("label", "value-" + std::to_string(value));
        {
            // A purchase: the price and the item, with a write between them to widen the window a
            // kill could fall into; the group makes them one commit.
            engine::Prefs::Transaction purchase(prefs);
            prefs.SetInt("paid", value);
            prefs.SetString("receipt", "purchase-" + std::to_string(value));
            prefs.SetInt("owned", value);
        }
        if (prefs.failedWrites() > 0) return 1;
        // Reported only after both commits returned: the parent may rely on everything it read.
        if (std::printf("%d\n", value) < 0 || std::fflush(stdout) != 0) return 1;
    }
    return 0;
}
