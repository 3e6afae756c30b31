#pragma once
#include "Types.h"

// The ids of the settings windows' messages and texts, one name each; their
// texts are in SettingsTexts.cpp. The ids the main program's table holds for
// the same roles are used where there are such ids; the plug-in's table is
// looked up first, so its own wording is what these windows show.
namespace kr::settings {

enum : UINT {
    // Ethernet window tabs and the serial window's mapping tab.
    IDS_TAB_GENERAL = 536,
    IDS_TAB_LINKS = 537,
    IDS_TAB_MODBUS = 538,
    IDS_TAB_SERIAL_MODBUS = 542,
    // Messages of the mapping page.
    IDS_MAP_BAD_ENTRY = 1102,
    IDS_MAP_OVERLAP = 1153,
    // Link-object grid headers, columns 0 to 7.
    IDS_LINK_HEAD_FIRST = 1551,
    // Mapping grid headers, columns 0 to 5.
    IDS_MAP_HEAD_FIRST = 1559,
    IDS_LINK_NO_PORT = 59160,
    IDS_LINK_PORTS_DIFFER = 59161,
    // A composed message: the first text, then the reason.
    IDS_MAP_ALIGN_PREFIX = 59162,
    IDS_MAP_XY_OCTAL = 59163,
    IDS_MAP_XY_ALIGN = 59164,
    IDS_MAP_BIT_ALIGN = 59165,
    IDS_MAP_NO_NUMBER = 59166,
    IDS_DISCARD_EDIT = 59167,
    IDS_MAP_ENTRY = 59168, // "%d": the entry number
    IDS_MAP_ROW_DEVICE = 59169,
    IDS_MAP_ROW_ADDRESS = 59170,
    IDS_MAP_ROW_COUNT = 59171,
    // Serial window port tabs, ports 1 to 5.
    IDS_TAB_PORT_FIRST = 61497,

    // Texts of this plug-in's own.
    IDS_ETHERNET_CAPTION = 62100,
    IDS_SERIAL_CAPTION,
    IDS_OK,
    IDS_CANCEL,
    IDS_IP_GROUP,
    IDS_IP_ADDRESS,
    IDS_SUBNET_MASK,
    IDS_GATEWAY,
    IDS_DATA_CODE,
    IDS_DATA_CODE_BINARY,
    IDS_DATA_CODE_OCTAL,
    IDS_DATA_CODE_HEX,
    IDS_BAD_IP_ADDRESS,
    IDS_BAD_SUBNET_MASK,
    IDS_BAD_GATEWAY,
    IDS_GATEWAY_OUTSIDE,
    IDS_LINK_BAD_PORT,
    IDS_LINK_BAD_ADDRESS,
    IDS_MAP_INCOMPLETE,
    IDS_MAP_OUT_OF_RANGE,
    IDS_MAP_NOT_A_DEVICE,
    IDS_SERIAL_PROTOCOL,
    IDS_SERIAL_HARDWARE,
    IDS_SERIAL_LINE,
    IDS_SERIAL_BAUD,
    IDS_SERIAL_DATA_BITS,
    IDS_SERIAL_STOP_BITS,
    IDS_SERIAL_PARITY,
    IDS_PARITY_NONE,
    IDS_PARITY_ODD,
    IDS_PARITY_EVEN,
    IDS_ROLE_NONE,
    IDS_ROLE_SLAVE,
    IDS_ROLE_MASTER,
    IDS_ROLE_FREE,
    IDS_ROLE_DOWNLOAD,
    IDS_ROLE_DOWNLOAD_PROTOCOL,
    IDS_SLAVE_CLASH,
    IDS_MASTER_CLASH,
    IDS_DOWNLOAD_CLASH,
    IDS_SLAVE_DATA_BITS,
    IDS_MASTER_DATA_BITS,
    IDS_START_FORMAT,
    IDS_END_FORMAT,
    IDS_RANGE,
    IDS_NO_ROLE,
    IDS_NO_LINE_SETTING,
    IDS_FIXED_SETTINGS,
    IDS_COMM_TIMEOUT,
    IDS_BROADCAST_TIMEOUT,
    IDS_REQUEST_DELAY,
    IDS_RETRIES,
    IDS_MILLISECONDS,
    IDS_STATION,
    IDS_STATION_RANGE,
    IDS_FRAME_TIMEOUT,
    IDS_START_CHAR,
    IDS_END_CHAR,
    IDS_BUFFER_DIGITS,
    IDS_DISCARD_SETTINGS,

    // The comment list and the FUNC form.
    IDS_BAD_DEVICE = 4002,
    IDS_DISCARD_CHANGES = 4029,
    IDS_NO_POINTS = 4110,
    IDS_PASTE_CUT = 4111,    // "%s": how many comments, "%s": the first device cut
    IDS_SAVE_FAILED = 59520, // "%s": the device kinds not written
    IDS_COMMENT_ONLY = 4026,
    IDS_NAME_LETTERS = 4027,
    IDS_REGISTERED = 4028,
    IDS_SHORT_BLOCK = 59521,
    IDS_FUNC_NAME_REPEATED = 59522, // "%s": the name
    // The high-speed I/O window.
    IDS_RESTORE_DEFAULTS = 546,
    IDS_INPUT_PAGE = 568,
    IDS_OUTPUT_PAGE = 569,
    IDS_AXIS_TAB = 570,
    IDS_TERMINAL_CONFLICT = 59508,  // "%d": the terminal's label number
    IDS_COUNTER_RANGE = 59509,      // "%d": the counter's number
    IDS_DIRECTION_ON_PULSE = 59510, // "%d", "%d": the output's label number twice
    IDS_DIRECTION_SHARED = 59511,   // "%d", "%d": the terminal's label number twice
    IDS_BASE_ABOVE_MAX = 59512,     // "%d": the axis number
    IDS_NO_MODEL_DATA = 59513,
    // The fields checked by SettingsSupport.
    IDS_FIELD_NOT_INTEGER = 61712,  // "%s" the field, "%s", "%s": the lowest and the highest value
    IDS_FIELD_OUT_OF_RANGE = 61713, // the same
};

} // namespace kr::settings
