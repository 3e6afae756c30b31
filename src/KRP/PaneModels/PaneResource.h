#pragma once
#include "Types.h"

// Texts, menus and commands of the program, parameter and instruction panes
// and of the device-use and cross-reference panes.

// Program pane.
enum : UINT {
    IDS_PROG_ROOT_INIT = 59204, // task kinds 0 to 4, in this order
    IDS_PROG_ROOT_SCAN = 59205,
    IDS_PROG_ROOT_CYCLE = 59206,
    IDS_PROG_ROOT_EVENT = 59207,
    IDS_PROG_ROOT_OTHER = 59260,
    IDS_PROG_VARI_NODE = 59210,
    IDS_PROG_VARI_NODE_OPEN = 59468,
    IDR_PROG_ROOT_MENU = 189,
    ID_PROG_NEW = 32836,
    ID_PROG_LIST = 32837,
    // The pane's tool bar: a sort menu button and the member-function button.
    IDR_PROG_TOOLBAR = 171,
    IDR_PROG_SORT_MENU = 173,
    ID_PROG_ADD_MEMBER_FUNCTION = 139,
    ID_PROG_IGNORED_FIRST = 140, // to 143: handled, nothing done
    ID_PROG_IGNORED_LAST = 143,
    ID_PROG_SORT_FIRST = 145, // to 148: the sort choices
    ID_PROG_SORT_LAST = 148,
};

// The tool bars of the parameter pane and the instruction palette.
enum : UINT {
    IDR_PARA_TOOLBAR = 169,
    IDR_PALETTE_TOOLBAR = 183,
};

// Parameter pane.
enum : UINT {
    IDS_PARA_ROOT = 59184,
    IDS_PARA_PROJECT = 59185,
    IDS_PARA_PLC = 59186,
    IDS_PARA_INTERRUPT_GROUP = 59187,
    IDS_PARA_PLC_PARAMETER = 59188,
    IDS_PARA_COMM = 59189,
    IDS_PARA_PLC_MEMORY = 59190,
    IDS_PARA_ETHERNET = 59191,
    IDS_PARA_SERIAL = 59192,
    IDS_PARA_IO_MODULE = 59193,
    IDS_PARA_COMM_4 = 59194,
    IDS_PARA_COMM_5 = 59195,
    IDS_PARA_COMM_6 = 59196,
    IDS_PARA_VARI_LIST = 59197,
    IDS_PARA_VARI_TABLE = 59237, // "%d": the table's number
    IDS_PARA_MEMORY_LIST = 59241,
    IDS_PARA_INITVAL_LIST = 59242,
    IDS_PARA_NO_FREE_MEMORY = 59243, // "%d": the number of ranges
    IDS_PARA_MEMORY_NAME = 59244,    // "%d": the range's slot
    IDS_PARA_DELETE_QUESTION = 59247,
    IDS_PARA_INITVAL_NAME = 59248,    // "%d": the range's slot
    IDS_PARA_NO_FREE_INITVAL = 59249, // "%d": the number of ranges
    IDS_PARA_DEVICE_GROUP = 59255,
    IDS_PARA_INTERRUPT = 59256,
    IDS_PARA_CAN_GROUP = 59471,
    IDS_PARA_CAN_AXES_GROUP = 59472,
    IDS_PARA_CAN_GROUPS_GROUP = 59473,
    IDS_PARA_CAN_AXES = 59474,
    IDS_PARA_CAN_AXIS_GROUPS = 59475,
    IDS_PARA_CAN_CIRCULAR = 59476,
    IDS_PARA_CAN_LINEAR = 59478,
    IDS_PARA_MOTION = 59479,
    IDS_PARA_CAN_INTERPOLATION = 59480,
    IDS_PARA_RANGE_UNKNOWN = 59507,
    IDS_PARA_SERIAL_1 = 61497, // to 61501: serial ports 1 to 5
    IDS_PARA_FUNC_REGISTRATION = 4926,
    IDR_PARA_VARI_MENU = 199,
    IDR_PARA_MEMORY_MENU = 204,
    IDR_PARA_INITVAL_MENU = 205,
    ID_PARA_VARI_NEW = 32841,
    ID_PARA_VARI_DELETE = 32842,
    ID_PARA_VARI_OTHER = 32843,
    ID_PARA_MEMORY_NEW = 32844,
    ID_PARA_MEMORY_DELETE = 32845,
    ID_PARA_MEMORY_OTHER = 32846,
    ID_PARA_INITVAL_NEW = 32848,
    ID_PARA_INITVAL_DELETE = 32849,
    ID_PARA_INITVAL_OTHER = 32850,
};

// Node types of the parameter tree, as the plug-in's project-tree command knows them.
enum : int {
    PARA_NODE_NONE = 0,
    PARA_NODE_INTERRUPT_OTHER = 256,
    PARA_NODE_INTERRUPT = 257,
    PARA_NODE_FUNC_REGISTRATION = 258, // the plug-in's FUNC registration window
    PARA_NODE_COMM_OTHER = 512,
    PARA_NODE_ETHERNET = 513,
    PARA_NODE_SERIAL_GROUP = 514,
    PARA_NODE_IO_MODULE = 515,
    PARA_NODE_SERIAL_1 = 516, // to 520
    PARA_NODE_SERIAL_5 = 520,
    PARA_NODE_VARI_TABLE = 768,
    PARA_NODE_CAN_AXES = 1025, // to 1028: CAN network list kinds 0 to 3
    PARA_NODE_CAN_CIRCULAR = 1028,
    PARA_NODE_MEMORY = 1281,
    PARA_NODE_INITVAL = 1282,
};

// Instruction palette.
enum : UINT {
    IDS_PALETTE_BASIC = 59211,
    IDS_PALETTE_APPLIED = 59212,
    IDS_PALETTE_FUNCTION_BLOCKS = 59213,
};

enum : UINT {
    IDS_VARIABLE_FILE_FAILED = 59876, // "%s": the file
};

// Texts of the device-use and cross-reference panes.
enum : UINT {
    IDS_DEVICE_USE_WND = 4885,
    IDS_DEVICE_CROSS_WND = 4886,
    IDS_DEVICE_USE_HELP = 4887,
    IDS_DEVICE_CROSS_HELP = 4888,
    IDS_DEVICE_USE_LABEL = 4889,   // "起始软元件："
    IDS_DEVICE_CROSS_LABEL = 4890, // "软元件："
    IDS_DEVICE_COL_NAME = 4891,
    IDS_DEVICE_COL_USES = 4892,
    IDS_DEVICE_COL_PARAMS = 4893,
    IDS_DEVICE_COL_COMMENT = 4894,
    IDS_DEVICE_COL_SYMBOL = 4895,
    IDS_DEVICE_COL_INSTRUCTION = 4896,
    IDS_DEVICE_COL_STEP = 4897,
    IDS_DEVICE_COL_PROGRAM = 4898,
    IDS_DEVICE_NO_DEVICE = 59398,
    IDS_DEVICE_REFUSED = 59402, // the monitor grid's text, one for both
    IDS_DEVICE_NOT_IN_MODEL = 4110,
};
