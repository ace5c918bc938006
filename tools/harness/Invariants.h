#pragma once
// What must hold at any break of a running game, whatever was played: the money against its saved
// value and its ledger, the pool's copies, the live counters against the fish that are out, and
// nothing negative. Each failure is one line naming the value, so a long run reports every kind.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace harness {

class Invariants {
public:
    /// Remembers the money the store held before the game started (the ledger's opening balance)
    /// and, once the scene is built, how many copies of each pool key exist.
    void Begin(engine::Engine& e, std::int64_t openingMoney);
    /// Checks everything; appends one line per broken rule to `failures`. Returns the number added.
    int Check(engine::Engine& e, std::vector<std::string>& failures) const;

private:
    std::int64_t openingMoney_ = 0;
    std::map<std::string, int> copies_;  ///< objects per pool key when the scene was built
};

}  // namespace harness
