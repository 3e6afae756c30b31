#pragma once
#include <vector>

#include "Simulator.h"

namespace krsim {

// One write request the controller received, as a test reads it back from
// the request log: bit writes with their first bit, run length and value,
// word writes with their address (the flags of its upper half included)
// and words.
struct SimWrite {
    enum class Kind {
        Bits,
        Words,
    };
    Kind What = Kind::Words;
    DWORD Address = 0; // bits: the word of the first bit; words: the request's whole offset
    WORD Mask = 0;     // bits: the first bit's mask
    DWORD Count = 0;   // bits: how many; words: how many words
    WORD Value = 0;    // bits: what they were set to
    std::vector<WORD> Words;
};

// The device writes among the requests logged, oldest first.
std::vector<SimWrite> WritesOf(CControllerSim& sim);

} // namespace krsim
