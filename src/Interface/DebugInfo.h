#pragma once
#include <cstdint>

// The controller's break-condition table: a bit condition, a word condition
// with its value, and up to 16 break steps. 28 fields of 32 bits, 112 bytes;
// it travels field by field, never as a block of memory.
struct debug_information {
    int32_t BitMemType = 0;
    int32_t BitNo = 0;
    int32_t BitAddress = 0;
    int32_t BitMask = 0;
    int32_t BitCondition = 0;
    int32_t WordMemType = 0;
    int32_t WordNo = 0;
    int32_t WordAddress = 0;
    int32_t WordCondition = 0;
    int32_t WordVal = 0;
    float FloatVal = 0.0f;
    int32_t StepCount = 0; // break steps in use, 0 to 16
    int32_t Steps[16] = {};

    friend bool operator==(const debug_information&, const debug_information&) = default;
};

static_assert(sizeof(debug_information) == 112, "the break-condition table has 28 fields of 32 bits");
