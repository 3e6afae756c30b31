#pragma once
#include "Types.h"

// Resource ids of the application object.
enum : UINT {
    IDS_REGISTRY_KEY = 130, // the per-user settings key, then the sub-key 131
    IDS_REGISTRY_SUBKEY = 131,
    IDS_SAVE_QUESTION = 144, // "%s" is the document's title
    IDS_NOT_A_PROGRAM_FILE = 404,
    IDS_AUTO_OM_EXHAUSTED = 59814, // "%s" the variable, "%s" the device kind
    IDS_PLC_MODEL_PREFIX = 1507,
    IDS_APP_NAME = 4008,
    IDS_APP_SUBNAME = 4009,
    IDS_EDITOR_NOT_LOADED = 59160, // "%s" is the library's path
    IDS_UPLOAD_MONITORING = 1225,
    IDS_UPLOAD_FAILED = 4111,
    IDS_UPLOAD_DONE = 4112,
    IDS_UPLOAD_NO_PROJECT = 4210,
    IDS_UPLOAD_SAVE_QUESTION = 59229, // "%s" is the project's title
    IDS_UPDATE_QUESTION = 59228,
    IDS_UPDATER_NOT_STARTED = 59551, // "%s" the program, "%s" why
    IDS_OPEN_FILTER = 135,
    IDS_OPEN_MONITORING = 59224,
    IDS_OPEN_TITLE = 59886,
    IDS_ABOUT_TITLE = 59887,
    IDS_ABOUT_VERSION = 59888,
    IDR_LADDER_TYPE = 129,
    IDR_VARIABLE_TYPE = 130,
};
