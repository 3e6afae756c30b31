/*
 * Holds the constant table of the controller model's instructions and answers three kinds of
 * question from it: which row a mnemonic has, which row an instruction code has, and whether an
 * operand position is marked as a string. The name and code lookups are plain walks that end at a
 * closing row whose mnemonic is null, so no row count is kept anywhere. The string query goes
 * through the name lookup and then reads the row it got. The table is the one thing the functions
 * share and none of them writes to it, so they can be called in any order.
 */
#include <cstring>

#include "KRPlugin/Instructions/Instruction.h"
#include "KRPlugin/KRPluginApi.h"
#include "Logger.h"

namespace {

// The controller model's instruction set. Rows that share a mnemonic differ in
// the device of their first operand, and lookups take the first match, so the
// order is part of the behaviour.
//
// Four rows carry more masks or attributes than their operand count uses
// (FUNC, MCJOG, MCCMT) or a destination bit past their last operand (HSCEN);
// they are kept as the controller model defines them, and OperandCount alone
// decides how many operands a line of the instruction has.
// clang-format off
const tagINSTRUCTION_TABLE g_InstructionTable[] = {
    // Mnemonic, code, symbol, D mask, float mask, alt. display, P form, operand count,
    // operand masks, operand attributes, category, destination mask
    {"LD", 0, LadderSymbol(1), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 1, 0x0},
    {"LDI", 1, LadderSymbol(2), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 1, 0x0},
    {"AND", 2, LadderSymbol(1), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 2, 0x0},
    {"ANI", 3, LadderSymbol(2), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 2, 0x0},
    {"OR", 4, LadderSymbol(1), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 3, 0x0},
    {"ORI", 5, LadderSymbol(2), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 3, 0x0},
    {"LDP", 6, LadderSymbol(3), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 1, 0x0},
    {"LDF", 7, LadderSymbol(5), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 1, 0x0},
    {"ANDP", 8, LadderSymbol(3), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 2, 0x0},
    {"ANDF", 9, LadderSymbol(5), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 2, 0x0},
    {"ORP", 10, LadderSymbol(3), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 3, 0x0},
    {"ORF", 11, LadderSymbol(5), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 3, 0x0},
    {"LDPI", 12, LadderSymbol(4), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 1, 0x0},
    {"LDFI", 13, LadderSymbol(6), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 1, 0x0},
    {"ANDPI", 14, LadderSymbol(4), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 2, 0x0},
    {"ANDFI", 15, LadderSymbol(6), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 2, 0x0},
    {"ORPI", 16, LadderSymbol(4), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 3, 0x0},
    {"ORFI", 17, LadderSymbol(6), 0x0, 0x0, 0, 0, 1, {0x20001FFF}, {1}, 3, 0x0},
    {"AND-BLK", 18, LadderSymbol(0), 0x0, 0x0, 0, 0, 0, {}, {}, 7, 0x0},
    {"OR-BLK", 19, LadderSymbol(0), 0x0, 0x0, 0, 0, 0, {}, {}, 8, 0x0},
    {"M-PUSH", 20, LadderSymbol(0), 0x0, 0x0, 0, 0, 0, {}, {}, 9, 0x0},
    {"M-READ", 21, LadderSymbol(0), 0x0, 0x0, 0, 0, 0, {}, {}, 10, 0x0},
    {"M-POP", 22, LadderSymbol(0), 0x0, 0x0, 0, 0, 0, {}, {}, 11, 0x0},
    {"INV", 23, LadderSymbol(7), 0x0, 0x0, 0, 0, 0, {}, {}, 2, 0x0},
    {"MEP", 24, LadderSymbol(8), 0x0, 0x0, 0, 0, 0, {}, {}, 2, 0x0},
    {"MEF", 25, LadderSymbol(9), 0x0, 0x0, 0, 0, 0, {}, {}, 2, 0x0},
    {"OUT", 26, LadderSymbol(10), 0x0, 0x0, 0, 0, 1, {0x200001FF}, {1}, 4, 0x1},
    {"OUT", 27, LadderSymbol(10), 0x0, 0x0, 0, 0, 2, {0x00000200, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUT", 30, LadderSymbol(10), 0x0, 0x0, 0, 0, 2, {0x00000400, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUT", 33, LadderSymbol(10), 0x0, 0x0, 0, 0, 2, {0x00000800, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUT", 34, LadderSymbol(10), 0x1, 0x0, 0, 0, 2, {0x00001000, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUT", 35, LadderSymbol(10), 0x0, 0x0, 0, 0, 1, {0x00000020}, {2}, 4, 0x1},
    {"OUTH", 28, LadderSymbol(11), 0x0, 0x0, 0, 0, 2, {0x00000600, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUTH", 31, LadderSymbol(11), 0x0, 0x0, 0, 0, 2, {0x00000400, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUTHS", 29, LadderSymbol(12), 0x0, 0x0, 0, 0, 2, {0x00000600, 0x0013E000}, {6, 2}, 4, 0x1},
    {"OUTHS", 32, LadderSymbol(12), 0x0, 0x0, 0, 0, 2, {0x00000400, 0x0013E000}, {6, 2}, 4, 0x1},
    {"SET", 36, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x200001DF}, {2}, 5, 0x1},
    {"RST", 37, LadderSymbol(14), 0x1, 0x0, 0, 0, 1, {0x200FFFFE}, {2}, 5, 0x1},
    {"SET", 38, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x00000020}, {2}, 5, 0x1},
    {"RST", 39, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x00000020}, {2}, 5, 0x1},
    {"PLS", 40, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x200001FF}, {2}, 5, 0x1},
    {"PLF", 42, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x200001FF}, {2}, 5, 0x1},
    {"MC", 46, LadderSymbol(14), 0x0, 0x0, 0, 0, 2, {0x08000000, 0x00000006}, {14, 2}, 5, 0x2},
    {"MCR", 47, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x08000000}, {14}, 6, 0x0},
    {"CJ", 64, LadderSymbol(14), 0x0, 0x0, 0, 1, 1, {0x04000000}, {13}, 5, 0x0},
    {"CALL", 65, LadderSymbol(14), 0x0, 0x0, 0, 1, 1, {0x04000000}, {13}, 5, 0x0},
    {"SRET", 66, LadderSymbol(13), 0x0, 0x0, 0, 0, 0, {}, {}, 6, 0x0},
    {"EI", 68, LadderSymbol(13), 0x0, 0x0, 0, 0, 0, {}, {}, 6, 0x0},
    {"DI", 69, LadderSymbol(13), 0x0, 0x0, 0, 0, 0, {}, {}, 6, 0x0},
    {"FOR", 72, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x1017EE00}, {2}, 6, 0x0},
    {"NEXT", 73, LadderSymbol(13), 0x0, 0x0, 0, 0, 0, {}, {}, 6, 0x0},
    {"CMP", 74, LadderSymbol(14), 0x3, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x200001FF}, {2, 2, 2}, 5, 0x4},
    {"ZCP", 75, LadderSymbol(14), 0x7, 0x0, 0, 1, 4, {0x101FFE00, 0x101FFE00, 0x101FFE00, 0x200001FF}, {2, 2, 2, 2}, 5, 0x8},
    {"MOV", 76, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x101FFE00, 0x100FFE00}, {2, 2}, 5, 0x2},
    {"SMOV", 77, LadderSymbol(14), 0x0, 0x0, 0, 1, 5, {0x1007EE00, 0x1017EE00, 0x1017EE00, 0x1007EE00, 0x1017EE00}, {2, 2, 2, 2, 2}, 5, 0x8},
    {"BMOV", 79, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x1003FE00, 0x1003FE00, 0x1017EE00}, {2, 2, 2}, 5, 0x2},
    {"FMOV", 80, LadderSymbol(14), 0x3, 0x0, 0, 1, 3, {0x101FFE00, 0x1003FE00, 0x1017EE00}, {2, 2, 2}, 5, 0x0},
    {"BCD", 82, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x101FFE00, 0x100FFE00}, {2, 2}, 5, 0x2},
    {"BIN", 83, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x101FFE00, 0x100FFE00}, {2, 2}, 5, 0x2},
    {"ADD", 84, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"SUB", 85, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"MUL", 86, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"DIV", 87, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"INC", 88, LadderSymbol(14), 0x1, 0x0, 0, 1, 1, {0x100FFE00}, {2}, 5, 0x1},
    {"DEC", 89, LadderSymbol(14), 0x1, 0x0, 0, 1, 1, {0x100FFE00}, {2}, 5, 0x1},
    {"WAND", 90, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"WOR", 91, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"WXOR", 92, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x101FFE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x4},
    {"NEG", 93, LadderSymbol(14), 0x1, 0x0, 0, 1, 1, {0x100FFE00}, {2}, 5, 0x1},
    {"ROR", 94, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x100FFE00, 0x1017EE00}, {2, 2}, 5, 0x3},
    {"ROL", 95, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x100FFE00, 0x1017EE00}, {2, 2}, 5, 0x3},
    {"SFTR", 98, LadderSymbol(14), 0x0, 0x0, 0, 1, 4, {0x201001FF, 0x200001FE, 0x1017EE00, 0x1017EE00}, {2, 2, 2, 2}, 5, 0x2},
    {"SFTL", 99, LadderSymbol(14), 0x0, 0x0, 0, 1, 4, {0x201001FF, 0x200001FE, 0x1017EE00, 0x1017EE00}, {2, 2, 2, 2}, 5, 0x2},
    {"WSFR", 100, LadderSymbol(14), 0x0, 0x0, 0, 1, 4, {0x1007EE00, 0x1007EE00, 0x1017EE00, 0x1017EE00}, {2, 2, 2, 2}, 5, 0xE},
    {"WSFL", 101, LadderSymbol(14), 0x0, 0x0, 0, 1, 4, {0x1007EE00, 0x1007EE00, 0x1017EE00, 0x1017EE00}, {2, 2, 2, 2}, 5, 0xE},
    {"ZRST", 104, LadderSymbol(14), 0x0, 0x0, 0, 1, 2, {0x000FFFFF, 0x000FFFFF}, {7, 7}, 5, 0x3},
    {"MEAN", 109, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x1003FE00, 0x100FFE00, 0x1017EE00}, {2, 2, 2}, 5, 0x6},
    {"FLT", 113, LadderSymbol(14), 0x3, 0x2, 0, 1, 2, {0x101FFE00, 0x0003FE00}, {2, 3}, 5, 0x3},
    {"REF", 114, LadderSymbol(14), 0x0, 0x0, 0, 1, 2, {0x00000003, 0x00100000}, {1, 2}, 5, 0x2},
    {"HSCS", 117, LadderSymbol(14), 0x1, 0x0, 0, 0, 4, {0x001FFE00, 0x00100000, 0x00100000, 0x020001FF}, {2, 2, 2, 2}, 5, 0x8},
    {"HSCR", 118, LadderSymbol(14), 0x1, 0x0, 0, 0, 4, {0x001FFE00, 0x00100000, 0x00100000, 0x020001FF}, {2, 2, 2, 2}, 5, 0x8},
    {"SPD", 120, LadderSymbol(14), 0x6, 0x0, 0, 0, 3, {0x1017EE00, 0x101FFE00, 0x100FFE00}, {2, 2, 2}, 5, 0x1},
    {"PWM", 122, LadderSymbol(14), 0x3, 0x0, 0, 0, 3, {0x101FEE00, 0x101FEE00, 0x00000002}, {2, 2, 2}, 5, 0x1},
    {"SER", 125, LadderSymbol(14), 0xF, 0x0, 0, 1, 4, {0x1007EE00, 0x1017EE00, 0x1007EE00, 0x0017EE00}, {2, 2, 2, 2}, 5, 0x4},
    {"ALT", 130, LadderSymbol(14), 0x0, 0x0, 0, 1, 1, {0x200001FF}, {2}, 5, 0x1},
    {"SORT", 133, LadderSymbol(14), 0x0, 0x0, 0, 0, 5, {0x0003EE00, 0x0017EE00, 0x0017EE00, 0x0003EE00, 0x0017EE00}, {2, 2, 2, 2, 2}, 5, 0x0},
    {"FROM", 142, LadderSymbol(14), 0x7, 0x0, 0, 1, 4, {0x0013E000, 0x0013E000, 0x101FEE00, 0x0013E000}, {2, 2, 2, 2}, 5, 0x0},
    {"TO", 143, LadderSymbol(14), 0x7, 0x0, 0, 1, 4, {0x0013E000, 0x0013E000, 0x101FEE00, 0x0013E000}, {2, 2, 2, 2}, 5, 0x0},
    {"ASCI", 146, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x1007EE00, 0x1003E000, 0x1017EE00}, {2, 2, 2}, 5, 0x0},
    {"HEX", 147, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x1003E000, 0x1007EE00, 0x1017EE00}, {2, 2, 2}, 5, 0x0},
    {"CCD", 148, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x1003E000, 0x1003E000, 0x1017EE00}, {2, 2, 2}, 5, 0x2},
    {"ECMP", 174, LadderSymbol(14), 0x3, 0x3, 0, 1, 3, {0x0033FE00, 0x0033FE00, 0x200001FF}, {3, 3, 2}, 5, 0x4},
    {"EMOV", 176, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"ESTR", 180, LadderSymbol(14), 0x1, 0x1, 0, 1, 3, {0x0023FE00, 0x1003EE00, 0x0003E000}, {3, 2, 2}, 5, 0x4},
    {"EVAL", 181, LadderSymbol(14), 0x2, 0x2, 0, 1, 2, {0x0003E000, 0x0003FE00}, {2, 3}, 5, 0x0},
    {"EBCD", 182, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0003FE00, 0x0003FE00}, {3, 2}, 5, 0x0},
    {"EBIN", 183, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0003FE00, 0x0003FE00}, {2, 3}, 5, 0x0},
    {"EADD", 184, LadderSymbol(14), 0x7, 0x7, 0, 1, 3, {0x0033FE00, 0x0033FE00, 0x0003FE00}, {3, 3, 3}, 5, 0x0},
    {"ESUB", 185, LadderSymbol(14), 0x7, 0x7, 0, 1, 3, {0x0033FE00, 0x0033FE00, 0x0003FE00}, {3, 3, 3}, 5, 0x0},
    {"EMUL", 186, LadderSymbol(14), 0x7, 0x7, 0, 1, 3, {0x0033FE00, 0x0033FE00, 0x0003FE00}, {3, 3, 3}, 5, 0x0},
    {"EDIV", 187, LadderSymbol(14), 0x7, 0x7, 0, 1, 3, {0x0033FE00, 0x0033FE00, 0x0003FE00}, {3, 3, 3}, 5, 0x0},
    {"EXP", 188, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"LOGE", 189, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"LOG10", 190, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"ESQR", 191, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0033FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"ENEG", 192, LadderSymbol(14), 0x1, 0x1, 0, 1, 1, {0x0003FE00}, {3}, 5, 0x0},
    {"INT", 193, LadderSymbol(14), 0x3, 0x1, 0, 1, 2, {0x0023FE00, 0x1007FE00}, {3, 2}, 5, 0x0},
    {"SIN", 194, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"COS", 195, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"TAN", 196, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"ASIN", 197, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"ACOS", 198, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"ATAN", 199, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"RAD", 200, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"DEG", 201, LadderSymbol(14), 0x3, 0x3, 0, 1, 2, {0x0023FE00, 0x0003FE00}, {3, 3}, 5, 0x0},
    {"WSUM", 204, LadderSymbol(14), 0x7, 0x0, 0, 1, 3, {0x0003FE00, 0x100FFE00, 0x1017EE00}, {2, 2, 2}, 5, 0x7},
    {"WTOB", 205, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x0003EE00, 0x0003EE00, 0x1017EE00}, {2, 2, 2}, 5, 0x4},
    {"BTOW", 206, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x0003EE00, 0x0003EE00, 0x1017EE00}, {2, 2, 2}, 5, 0x4},
    {"SWAP", 211, LadderSymbol(14), 0x1, 0x0, 0, 1, 1, {0x100FFE00}, {2}, 5, 0x1},
    {"SORT2", 213, LadderSymbol(14), 0xF, 0x0, 0, 0, 5, {0x0003FE00, 0x0017EE00, 0x0017EE00, 0x0003FE00, 0x0017EE00}, {2, 2, 2, 2, 2}, 5, 0x0},
    {"TADD", 226, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x0003EE00, 0x0003EE00, 0x0003EE00}, {2, 2, 2}, 5, 0x0},
    {"TSUB", 227, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x0003EE00, 0x0003EE00, 0x0003EE00}, {2, 2, 2}, 5, 0x0},
    {"TRD", 230, LadderSymbol(14), 0x0, 0x0, 0, 1, 1, {0x0003EE00}, {2}, 5, 0x0},
    {"TWR", 231, LadderSymbol(14), 0x0, 0x0, 0, 1, 1, {0x0003EE00}, {2}, 5, 0x0},
    {"HOUR", 233, LadderSymbol(14), 0x3, 0x0, 0, 1, 3, {0x1017EE00, 0x0003EE00, 0x200001FE}, {2, 2, 2}, 5, 0x4},
    {"RND", 248, LadderSymbol(14), 0x0, 0x0, 0, 1, 1, {0x1007EE00}, {2}, 5, 0x1},
    {"CRC", 252, LadderSymbol(14), 0x0, 0x0, 0, 1, 3, {0x1003EE00, 0x1003EE00, 0x1017EE00}, {2, 2, 2}, 5, 0x2},
    {"BK+", 256, LadderSymbol(14), 0x7, 0x0, 0, 1, 4, {0x0003EE00, 0x0013EE00, 0x0003E000, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x0},
    {"BK-", 257, LadderSymbol(14), 0x7, 0x0, 0, 1, 4, {0x0003EE00, 0x0013EE00, 0x0003E000, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x0},
    {"BKCMP=", 258, LadderSymbol(14), 0x3, 0x0, 0, 1, 4, {0x0013EE00, 0x0003EE00, 0x200001FE, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x3},
    {"BKCMP>", 259, LadderSymbol(14), 0x3, 0x0, 0, 1, 4, {0x0013EE00, 0x0003EE00, 0x200001FE, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x3},
    {"BKCMP<", 260, LadderSymbol(14), 0x3, 0x0, 0, 1, 4, {0x0013EE00, 0x0003EE00, 0x200001FE, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x3},
    {"BKCMP<>", 261, LadderSymbol(14), 0x3, 0x0, 0, 1, 4, {0x0013EE00, 0x0003EE00, 0x200001FE, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x3},
    {"BKCMP<=", 262, LadderSymbol(14), 0x3, 0x0, 0, 1, 4, {0x0013EE00, 0x0003EE00, 0x200001FE, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x3},
    {"BKCMP>=", 263, LadderSymbol(14), 0x3, 0x0, 0, 1, 4, {0x0013EE00, 0x0003EE00, 0x200001FE, 0x0013EE00}, {2, 2, 2, 2}, 5, 0x3},
    {"LD=", 288, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 1, 0x0},
    {"LD>", 289, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 1, 0x0},
    {"LD<", 290, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 1, 0x0},
    {"LD<>", 292, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 1, 0x0},
    {"LD<=", 293, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 1, 0x0},
    {"LD>=", 294, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 1, 0x0},
    {"AND=", 296, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 2, 0x0},
    {"AND>", 297, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 2, 0x0},
    {"AND<", 298, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 2, 0x0},
    {"AND<>", 300, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 2, 0x0},
    {"AND<=", 301, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 2, 0x0},
    {"AND>=", 302, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 2, 0x0},
    {"OR=", 304, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0x0},
    {"OR>", 305, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0x0},
    {"OR<", 306, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0x0},
    {"OR<>", 308, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0x0},
    {"OR<=", 309, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0x0},
    {"OR>=", 310, LadderSymbol(23), 0x3, 0x0, 0, 0, 2, {0x101FFE00, 0x101FFE00}, {2, 2}, 3, 0x0},
    {"DABIN", 324, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x0003EE00, 0x100FFE00}, {2, 2}, 5, 0x0},
    {"BINDA", 325, LadderSymbol(14), 0x3, 0x0, 0, 1, 2, {0x101FFE00, 0x0003EE00}, {2, 2}, 5, 0x0},
    {"ADPRW", 360, LadderSymbol(14), 0x0, 0x0, 0, 1, 6, {0x0017E000, 0x0017E000, 0x0017E000, 0x0017E000, 0x0017E1FF, 0x200001FF}, {2, 2, 2, 2, 7, 2}, 5, 0x20},
    {"Label", 364, LadderSymbol(0), 0x0, 0x0, 0, 0, 0, {}, {}, 12, 0x0},
    {"END", 366, LadderSymbol(13), 0x0, 0x0, 0, 0, 0, {}, {}, 6, 0x0},
    {"FUNC", 367, LadderSymbol(14), 0x0, 0x0, 0, 0, 1, {0x00000000, 0x0017E1FF, 0x0017E1FF}, {15}, 5, 0x0},
    {"MOVEJOG", 368, LadderSymbol(14), 0x2, 0x0, 0, 0, 3, {0x00100000, 0x101FFE00, 0x201001FE}, {2, 2, 2}, 5, 0x6},
    {"MOVEHOME", 369, LadderSymbol(14), 0x6, 0x0, 0, 0, 4, {0x00100000, 0x101FFE00, 0x101FFE00, 0x00100000}, {2, 2, 2, 2}, 5, 0x6},
    {"MOVEABS", 370, LadderSymbol(14), 0x6, 0x0, 0, 0, 3, {0x00100000, 0x101FFE00, 0x101FFE00}, {2, 2, 2}, 5, 0x6},
    {"MOVEINC", 371, LadderSymbol(14), 0x6, 0x0, 0, 0, 3, {0x00100000, 0x101FFE00, 0x101FFE00}, {2, 2, 2}, 5, 0x6},
    {"MOVEINT", 372, LadderSymbol(14), 0x6, 0x0, 0, 0, 3, {0x00100000, 0x101FFE00, 0x101FFE00}, {2, 2, 2}, 5, 0x6},
    {"STL", 373, LadderSymbol(13), 0x0, 0x0, 0, 0, 1, {0x00000040}, {2}, 6, 0x0},
    {"RETSTL", 374, LadderSymbol(13), 0x0, 0x0, 0, 0, 0, {}, {}, 6, 0x0},
    {"SETHSC", 375, LadderSymbol(13), 0x2, 0x0, 0, 1, 2, {0x00100000, 0x1017EE00}, {2, 2}, 5, 0x2},
    {"HCMOV", 376, LadderSymbol(13), 0x3, 0x0, 0, 1, 2, {0x1017EE00, 0x1007EE00}, {2, 2}, 5, 0x3},
    {"HSCEN", 377, LadderSymbol(13), 0x0, 0x0, 0, 1, 2, {0x00100000, 0x001001FF}, {4, 2}, 5, 0x4},
    {"MCENAB", 378, LadderSymbol(13), 0x0, 0x0, 0, 0, 3, {0x00100000, 0x00000044, 0x0000A000}, {4, 2, 2}, 5, 0x0},
    {"MCRESET", 379, LadderSymbol(13), 0x0, 0x0, 0, 0, 3, {0x00100000, 0x00000044, 0x0000A000}, {4, 2, 2}, 5, 0x0},
    {"MCSTOP", 380, LadderSymbol(13), 0x0, 0x0, 0, 0, 3, {0x00100000, 0x00000044, 0x0000A000}, {4, 2, 2}, 5, 0x0},
    {"MCESTOP", 381, LadderSymbol(13), 0x0, 0x0, 0, 0, 2, {0x00100000, 0x00000044}, {4, 2}, 5, 0x0},
    {"MCRDPAR", 382, LadderSymbol(13), 0x8, 0x0, 0, 0, 4, {0x00100000, 0x00100000, 0x00100000, 0x0000A000}, {4, 4, 4, 2}, 5, 0x0},
    {"MCWRPAR", 383, LadderSymbol(13), 0x8, 0x0, 0, 0, 4, {0x00100000, 0x00100000, 0x00100000, 0x0010A000}, {4, 4, 4, 2}, 5, 0x0},
    {"MCZRN", 384, LadderSymbol(13), 0x0, 0x0, 0, 0, 4, {0x00100000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 2, 2, 2}, 5, 0x0},
    {"MCDRVA", 385, LadderSymbol(13), 0x6, 0x0, 0, 0, 7, {0x00100000, 0x0010A000, 0x0010A000, 0x0010A000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 2, 2, 2, 2, 2, 2}, 5, 0x0},
    {"MCDRVI", 386, LadderSymbol(13), 0x6, 0x0, 0, 0, 7, {0x00100000, 0x0010A000, 0x0010A000, 0x0010A000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 2, 2, 2, 2, 2, 2}, 5, 0x0},
    {"MCJOG", 388, LadderSymbol(13), 0x4, 0x0, 0, 0, 5, {0x00100000, 0x00100044, 0x0010A000, 0x0010A000, 0x0000A000, 0x0000A000}, {4, 2, 2, 2, 2}, 5, 0x0},
    {"MCZRNA", 390, LadderSymbol(13), 0x0, 0x0, 0, 0, 3, {0x00100000, 0x00000044, 0x0000A000}, {4, 2, 2}, 5, 0x0},
    {"MCSYNPOS", 391, LadderSymbol(13), 0x0, 0x0, 0, 0, 3, {0x00100000, 0x00000044, 0x0000A000}, {4, 2, 2}, 5, 0x0},
    {"MCLIN", 394, LadderSymbol(13), 0xC, 0x0, 0, 0, 6, {0x00100000, 0x00100000, 0x0010A000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 4, 2, 2, 2, 2}, 5, 0x0},
    {"MCCRT", 395, LadderSymbol(13), 0x1C, 0x0, 0, 0, 7, {0x00100000, 0x00100000, 0x0010A000, 0x0010A000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 4, 2, 2, 2, 2, 2}, 5, 0x0},
    {"MCCCA", 396, LadderSymbol(13), 0x1C, 0x0, 0, 0, 7, {0x00100000, 0x00100000, 0x0010A000, 0x0010A000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 4, 2, 2, 2, 2, 2}, 5, 0x0},
    {"MCCMT", 397, LadderSymbol(13), 0x3C, 0x0, 0, 0, 8, {0x00100000, 0x00100000, 0x0010A000, 0x0010A000, 0x0010A000, 0x0010A000, 0x00000044, 0x0000A000}, {4, 4, 2, 2, 2, 2, 2}, 5, 0x0},
    {"MOVEVEL", 400, LadderSymbol(14), 0x8, 0x0, 0, 0, 4, {0x00100000, 0x1017EE00, 0x1017EE00, 0x101FFE00}, {2, 2, 2, 2}, 5, 0xE},
    {"SEND", 416, LadderSymbol(13), 0x0, 0x0, 0, 1, 3, {0x0003EE00, 0x0013EE00, 0x00100000}, {2, 2, 4}, 5, 0x0},
    {"REC", 417, LadderSymbol(13), 0x0, 0x0, 0, 1, 3, {0x0003EE00, 0x0013EE00, 0x00100000}, {2, 2, 4}, 5, 0x0},
    {"RLS", 418, LadderSymbol(13), 0x0, 0x0, 0, 1, 1, {0x00100000}, {4}, 5, 0x0},
    {nullptr, 0, SymbolNone, 0, 0, 0, 0, 0, {}, {}, 0, 0},
};
// clang-format on

} // namespace

// Gives the position of a row in the table, not its instruction code. The two agree for the first
// rows and then part: OUTH is found at position 32, while its code is 28, and position 28 is an
// OUT row with code 30. Inserting or moving a row changes the positions behind it, so a position
// is good for indexing this table and not for storing. The text must be the name as the table
// spells it: MOVP has no row of its own, because the pulse form of MOV is a column of the MOV row,
// whereas LDP is a row.
int SearchInsTable(const CString& mnemonic)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    // The null mnemonic is tested before the comparison, so the closing row is never compared and
    // a table without it would be read past its end. Whole texts are compared, so LD does not stop
    // at LD= and AND does not stop at AND-BLK. With repeated names the walk stops at the first:
    // OUT gives position 26, the one-operand row with code 26, and not the five OUT rows after it.
    // Rows of one name need not be neighbours either: SET stands at 36 and 38, with RST at 37 and
    // 39.
    for (int i = 0; g_InstructionTable[i].MnemonicText; ++i)
        if (mnemonic == g_InstructionTable[i].MnemonicText)
            return i;
    // Not found has to be negative because 0 is a valid answer, the position of LD. A caller must
    // test for it before indexing the table. An empty mnemonic ends here too, since no row has an
    // empty name.
    return -1;
}

// Finds a row by its code, which tells apart the rows that share a mnemonic. Code 34 gives the OUT
// row whose first operand mask is 0x00001000, a row the name lookup cannot reach because an
// earlier OUT row answers first. No code occurs twice in the table, so here the order of the rows
// does not affect the result; a new row needs a code of its own, or the later of the two could no
// longer be found by code.
const tagINSTRUCTION_TABLE* SearchInstructionTable(WORD code)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    // The rows are not sorted by code (27, 30, 33, 34, 35, 28, 31, 29, 32 follow one another), so
    // the walk cannot stop early at a larger code or be replaced by a binary search. The closing
    // row also carries code 0, the code of LD; as the walk ends on its null mnemonic before
    // looking at its code, code 0 gives the LD row. The cast brings the row's code to the 16 bits
    // of the argument, which loses nothing for the codes here, the largest being 418.
    for (const tagINSTRUCTION_TABLE* row = g_InstructionTable; row->MnemonicText; ++row)
        if (static_cast<WORD>(row->InsCode) == code)
            return row;
    // The codes have gaps, so a number below the largest code can still have no row: PLS is 40 and
    // PLF is 42, and 41 ends here. The result must be tested before it is read through.
    return nullptr;
}

// Hands out the table itself for callers that walk the rows on their own. The argument has no name
// and is not looked at, so whatever is passed gives the same table. No length is returned with it:
// a caller has to stop at the row whose MnemonicText is null and must not read the other columns
// of that row as an instruction, since its code 0 would pass for LD.
KRPLUGIN_API const tagINSTRUCTION_TABLE* GetInstructionTable(void*)
{
    KR_TRACE(kr::plugin::kInstructionTag);
    // This is the address of the static array, not a copy. The caller does not own it and must not
    // free it, and it stays good as long as the plug-in is loaded. A position from SearchInsTable
    // indexes the same array, so both can be used together.
    return g_InstructionTable;
}

// Asks whether an operand position holds a string; the position counts the
// operand count as 0 and the operand masks as 1..8, and a string is marked by
// the value 15 there. No row of this model has one.
KRPLUGIN_API BOOL IsStringOperand(CString mnemonic, int operandIndex)
{
    KR_TRACE_DETAIL(kr::plugin::kInstructionTag);
    // The name lookup decides which row is asked, so for a repeated mnemonic the answer comes from
    // its first row alone. For OUT that is the row with code 26, whose second mask is zero,
    // although the next OUT row has 0x0013E000 in that place. Should a string mark be put in a
    // later row of a repeated name, this function would not see it.
    int i = SearchInsTable(mnemonic);
    // Both values are checked before they serve as indexes: a position of -1 would read in front
    // of the table, and an operand position above kMaxOperands would read behind the masks. The
    // upper limit is included because positions 1 to kMaxOperands map to mask indexes 0 to
    // kMaxOperands - 1. An unknown mnemonic and a position out of range give the same 0 as an
    // operand that is no string, so the caller cannot tell these cases apart.
    if (i < 0 || operandIndex < 0 || operandIndex > kMaxOperands)
        return 0;
    const tagINSTRUCTION_TABLE& row = g_InstructionTable[i];
    // Position 0 needs its own branch, as the subtraction would otherwise give mask index -1. For
    // CMP, position 0 reads the operand count 3 and position 3 reads OperandMask[2], which is
    // 0x200001FF. The position is not held against the row's operand count: for MOV, with two
    // operands, position 3 reads a mask the row leaves out, which is zero by initialisation, while
    // for FUNC, with a count of 1, position 2 reads the 0x0017E1FF given there.
    DWORD word = operandIndex == 0 ? row.OperandCount : row.OperandMask[operandIndex - 1];
    // The whole word must equal 15; testing the four low bits would be wrong, because ordinary
    // device masks have them set as well, such as 0x20001FFF of LD. At position 0 the largest
    // count in the table is 8, for MCCMT, so the count does not match either. The 15 in the FUNC
    // row is an operand attribute, a column not read here; the first mask of FUNC is zero, and the
    // answer for it is 0.
    return word == 15 ? 1 : 0;
}
