#pragma once
#include "Types.h"

// Text ids of the document folder; their texts are in DocumentStrings.cpp.

// String ids of the program document's messages (main program's table).
enum : UINT {
    IDS_DOWNLOAD_PENDING = 146,
    IDS_SAVE_AS_FILTER = 149,
    IDS_STATUS_OVERWRITE = 59140,
    IDS_STATUS_INSERT = 59143,
    IDS_STATUS_CAPACITY = 59230, // "%d" steps of all programs, "%d" the controller's capacity
    IDS_SAVE_AS_MONITORING = 59231,
    IDS_SAVE_AS_FAILED = 59239, // "%s" is the new project file
    IDS_STATUS_LADDER = 59435,
    IDS_STATUS_SEARCH_ORDER = 59436,
    IDS_PROGRAM_SAVE_FAILED = 59462, // "%s" is the file
    IDS_PROGRAM_OPEN_FAILED = 59463, // "%s" is the file
    IDS_PROGRAM_READ_ONLY = 61471,
    IDS_PROGRAM_NOT_IN_PROJECT = 59815, // "%s" is the program's title
    IDS_SAVE_AS_BAD_NAME = 59816,       // "%s" is the chosen name
    // "%s" the chosen file, "%s" the work folder it lies in, "%s" that
    // folder's archive.
    IDS_SAVE_AS_IN_WORK_FOLDER = 59832,
    IDS_VARI_SAVE_QUESTION = 4917, // "%s" is the variable table's name
};
