#pragma once
#include "Types.h"

// Texts of the monitor grid. The grid stores the format and type texts in its
// cells and compares cells with them, and the editor object hands out the same
// ids through its message texts, so each id has exactly one text (registered
// in the main program's table, which the plug-in's lookup falls back to).
enum : UINT {
    IDS_MONITOR_VALUE_REFUSED = 1024,
    IDS_MONITOR_FORMAT_BIN = 1580,
    IDS_MONITOR_FORMAT_DEC = 1581,
    IDS_MONITOR_FORMAT_HEX = 1582,
    IDS_MONITOR_TYPE_BIT = 1583,
    IDS_MONITOR_TYPE_S16 = 1584,
    IDS_MONITOR_TYPE_S32 = 1585,
    IDS_MONITOR_TYPE_U16 = 1586,
    IDS_MONITOR_TYPE_U32 = 1587,
    IDS_MONITOR_TYPE_FLOAT = 1588,
    IDS_MONITOR_TYPE_CHARS = 1589,
    IDS_MONITOR_TYPE_TIME = 1590,
    IDS_MONITOR_SET_VALUE = 59402,
    IDS_MONITOR_COL_NAME = 59403,
    IDS_MONITOR_COL_VALUE = 59404,
    IDS_MONITOR_COL_FORMAT = 59405,
    IDS_MONITOR_COL_TYPE = 59406,
    IDS_MONITOR_COL_COMMENT = 59407,
};
