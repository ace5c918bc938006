#pragma once
// What the pool needs of a fish copy: to be told the species it was made for. Fish lives above
// the core (in hunting); the pool, which the core holds, speaks to it through this.

class SpeciesCopy {
public:
    /// The species number (0..44) of the queue this copy was made for.
    virtual void SetSpeciesNumber(int fishNum) = 0;

protected:
    ~SpeciesCopy() = default;
};
