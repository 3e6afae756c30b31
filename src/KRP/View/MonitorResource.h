#pragma once
#include "Types.h"

// Text ids of the views; their texts are in ViewStrings.cpp.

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
    IDS_MONITOR_VALUE_NOT_WRITTEN = 59408, // "%s" the device, "%s" the text typed
};

// Texts of the variable table's window.
enum : UINT {
    IDS_VARI_COL_DEVICE = 59169,
    IDS_VARI_COL_CLASS = 59232,
    IDS_VARI_COL_NAME = 59233,
    IDS_VARI_COL_TYPE = 59234,
    IDS_VARI_COL_CONST = 59235,
    IDS_VARI_COL_COMMENT = 59236,
    IDS_VARI_NAME_IS_DEVICE = 4880, // "%s": the name
    IDS_VARI_NAME_DUPLICATE = 4881, // "%s" the name, "%s" the table that has it
    IDS_VARI_NAME_BLANK = 4882,
    IDS_VARI_DEVICE_BAD = 4883,  // "%s": the device
    IDS_VARI_DEVICE_TYPE = 4884, // "%s" the device, "%s" the data type
    IDS_VARI_NAME_DIGIT = 4878,  // "%s": the name
    IDS_VARI_NAME_LONG = 4879,   // "%s": the name
    // "%s" the table, "%s" the row, "%s" the columns missing, "%s" the rows left out
    IDS_VARI_ROW_INCOMPLETE = 4910,
    // "%s" the table, "%s" the row, "%s" the class, "%s" the rows left out
    IDS_VARI_ROW_BAD_CLASS = 4918,
    IDS_VARI_CLASS_BAD = 4916, // "%s" the row, "%s" the column, "%s" the text
};
