#pragma once
#include "Types.h"

// Text ids of the project folder; their texts are in ProjectStrings.cpp.

// String ids of the container's messages (main program's table).
enum : UINT {
    IDS_COMMENT_DB_OPEN_FAILED = 1023,
    IDS_OTHER_INSTANCE = 59180,
    IDS_PROJECT_IN_USE = 59225,
    IDS_PROJECT_OPEN_FAILED = 59226,
    IDS_PROJECT_OPENED = 59227,
    IDS_PROJECT_DIGEST_DIFFERS = 59240,
    IDS_ARCHIVE_EXISTS = 59261, // three "%s", each the project title
    IDS_MODEL_UNKNOWN = 59517,
    IDS_LEFTOVER_WORK_FOLDER = 59810, // "%s" is the folder
    IDS_PROJECT_SAVE_FAILED = 59811,
    IDS_PROGRAM_FILE_BAD = 59812,    // "%s" is the program file
    IDS_PROJECT_COPY_FAILED = 59813, // "%s" is the loose data folder
    IDS_NOT_A_PROJECT = 59890,       // "%s" is the file
    IDS_BROWSE_PROJECT_FOLDER = 59178,
    IDS_CREATE_FOLDERS_FAILED = 59871,    // "%s" is the folder
    IDS_CREATE_COMMENT_DB_FAILED = 59875, // "%s" is the file
    IDS_WORK_COPY_FAILED = 59817,         // "%s" is the work project folder
    IDS_WORK_RESTORE_FAILED = 59818,      // "%s" is the folder that keeps the copy
    IDS_LEFTOVER_RECOVER = 59819,         // "%s" is the folder; Yes recovers, No deletes, Cancel keeps
    // Follows a question about a leftover folder: "%s" the files, one a line.
    IDS_LEFTOVER_FOREIGN_FILES = 59820,
    IDS_MORE_FILES = 59821, // "%d" is how many files there are in all
    // "%s" the project title, "%s" the work folder, "%s" the files, one a line.
    IDS_WORK_FOLDER_FOREIGN_FILES = 59822,
    // "%s" the file, "%s" the work folder, "%s" the archive beside it.
    IDS_PROJECT_IN_WORK_FOLDER = 59823,
    IDS_PROJECT_RECOVERED = 59824, // follows the project title
    IDS_RECOVERY_FAILED = 59828,   // "%s" is the folder
    // "%s" a file the archive holds that its work folder no longer does.
    IDS_FILE_GONE_FROM_FOLDER = 59830,
    // "%s" the project title, "%s" the work folder, "%s" the files, one a line.
    IDS_WORK_FOLDER_UNSAVED = 59831,
    // Follows the question about a leftover folder: "%s" the files, one a line.
    IDS_LEFTOVER_LOST_FILES = 59835,
    // "%s" a file below the work folder that a recovery took from the archive.
    IDS_TAKEN_FROM_ARCHIVE = 59836,
};

// Texts about the device-memory and initial-value files (main program's table).
enum : UINT {
    IDS_MEMORY_SAVE_FAILED = 4840,
    IDS_INITVAL_WITHDRAWN = 4841,
};

namespace kr::part {

// String ids of the main program's messages about part files.
enum : UINT {
    IDS_PART_DAMAGED = 59800, // "%s" is the file name
    IDS_OM_OVER_MEMORY = 1137,
    // The default name of a variable file, "%d" its number; files whose names
    // begin as it does count as numbered variable files of the project.
    IDS_DEFAULT_VARI_FILE = 59237,
};

} // namespace kr::part
