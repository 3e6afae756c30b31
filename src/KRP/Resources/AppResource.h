#pragma once
#include "Types.h"

// Resource, command and text ids of the application and of its main frame and
// windows, under one table. The framework ids keep the values the commands
// have everywhere in the system.

// The application object.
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
    // "%s" the new archive, "%s" the work folder it lies in, "%s" that folder's archive.
    IDS_UPLOAD_IN_WORK_FOLDER = 59834,
    IDS_UPDATE_QUESTION = 59228,
    IDS_UPDATER_NOT_STARTED = 59551, // "%s" the program, "%s" why
    IDS_OPEN_FILTER = 135,
    IDS_OPEN_MONITORING = 59224,
    IDS_OPEN_TITLE = 59886,
    IDS_ABOUT_TITLE = 59887,
    IDS_ABOUT_VERSION = 59888,
    IDS_SAVE_RECOVERED_PROJECT = 59825, // "%s" is the project's title
    // A recent-file entry: "%s" the file's name, then its folder.
    IDS_RECENT_IN_FOLDER = 59826,
    IDS_RECENT_GONE = 59827,           // "%s" the file's name
    IDS_RECENT_GONE_IN_FOLDER = 59829, // "%s" the file's name, then its folder
    IDS_PROJECT_FILE_GONE = 59833,     // "%s" the file
    IDR_LADDER_TYPE = 129,
    IDR_VARIABLE_TYPE = 130,
};

// Framework commands.
enum : UINT {
    ID_FILE_NEW = 0xE100,
    ID_FILE_OPEN = 0xE101,
    ID_FILE_CLOSE = 0xE102,
    ID_FILE_SAVE = 0xE103,
    ID_FILE_SAVE_AS = 0xE104,
    ID_FILE_PRINT_SETUP = 0xE106,
    ID_FILE_PRINT = 0xE107,
    ID_FILE_PRINT_PREVIEW = 0xE109,
    ID_FILE_MRU_FILE1 = 0xE110,
    ID_FILE_MRU_FILE4 = 0xE113,
    ID_EDIT_CLEAR = 0xE120,
    ID_EDIT_CLEAR_ALL = 0xE121,
    ID_EDIT_COPY = 0xE122,
    ID_EDIT_CUT = 0xE123,
    ID_EDIT_PASTE = 0xE125,
    ID_EDIT_SELECT_ALL = 0xE12A,
    ID_EDIT_UNDO = 0xE12B,
    ID_APP_ABOUT = 0xE140,
    ID_APP_EXIT = 0xE141,
    ID_HELP_FINDER = 0xE143,
    ID_HELP_USING = 0xE144,
    ID_CONTEXT_HELP = 0xE145,
    ID_HELP = 0xE146,
    ID_VIEW_TOOLBAR = 0xE800,
};

// Status bar indicators.
enum : UINT {
    ID_INDICATOR_MODEL = 0xE708,     // controller model name
    ID_INDICATOR_STATE = 0xE709,     // program size, or the run state while monitoring
    ID_INDICATOR_OVR = 0xE704,       // insert or overwrite
    ID_INDICATOR_DOWNLOAD = 0xE70B,  // a conversion waits to be downloaded
    ID_INDICATOR_VIEW_KIND = 0xE70A, // the active view shows the program or the search order
};

// Commands of the frame and of the application that the frame shows.
enum : UINT {
    ID_VIEW_CUSTOMIZE = 126,
    ID_VIEW_PARAMETER = 32819,
    ID_VIEW_PROGRAM = 32820,
    ID_VIEW_OUTPUT = 32821,
    ID_VIEW_PROPERTIES = 32822,
    ID_VIEW_MONITOR = 32826,
    ID_HOTKEYS_WND = 32827,
    ID_VIEW_DEVICE_USE = 32828,
    ID_VIEW_DEVICE_CROSS = 32829,
    // Not the framework's usual value: that number is the task window's
    // message that an interrupt is taken, and a command's prompt shares the
    // string table with the messages.
    ID_VIEW_STATUS_BAR = 32830,
    // Not 32942 and 32943: those are the ladder view's own commands that
    // close the program window and show the next one, and the view takes a
    // command before the frame does.
    ID_WINDOW_CASCADE_KR = 32945,
    ID_WINDOW_TILE_KR = 32946,
    ID_WINDOW_MANAGER = 32944,
    ID_MONITOR_MODE_ONLY = 32781, // enabled only while the active view monitors
};

// Strings of the frame.
enum : UINT {
    IDS_CUSTOMIZE = 125,
    IDS_PARAMETER_VIEW = 155,
    IDS_PROGRAM_VIEW = 156,
    IDS_OUTPUT_WND = 157,
    IDS_PROPERTIES_WND = 158,
    IDS_MONITOR_VIEW = 159,
    IDS_OUTPUT_TAB0 = 300,
    IDS_OUTPUT_TAB1 = 301,
    IDS_OUTPUT_TAB2 = 302,
    IDS_OUTPUT_TAB3 = 303,
    // What context help says of each pane.
    IDS_PARAMETER_VIEW_HELP = 305,
    IDS_PROGRAM_VIEW_HELP = 306,
    IDS_OUTPUT_WND_HELP = 307,
    IDS_PROPERTIES_WND_HELP = 308,
    IDS_MONITOR_VIEW_HELP = 309,
    // F1 and the help commands: "%s" is the help file's path.
    IDS_HELP_FILE_MISSING = 310,
    IDS_HELP_NOT_SHOWN = 311,
    IDS_HOTKEY_KEY = 35009,
    IDS_HOTKEY_FUNCTION = 35010,
    IDS_COMMAND_HELP_HEAD = 59465,
    IDS_STOP_MONITOR_TO_CLOSE = 61496,
    IDS_CRASH_BACKUP = 61485,
    IDS_CRASH_ERROR = 61486,
};

// Pane control ids.
enum : UINT {
    ID_PARAMETER_VIEW = 133,
    ID_PROGRAM_VIEW = 134,
    ID_OUTPUT_WND = 149,
    ID_PROPERTIES_WND = 150,
    ID_MONITOR_VIEW = 160,
    ID_DEVICE_USE_WND = 161,
    ID_DEVICE_CROSS_WND = 162,
};

// Other resources.
enum : UINT {
    IDR_MAINFRAME = 128,
    IDB_SPLASH = 178,
    IDD_SPLASH = 179,
    IDR_OUTPUT_POPUP = 182,
    IDD_HOTKEYS = 554,
    IDC_HOTKEYS_LIST = 1650,
};
