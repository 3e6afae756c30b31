#pragma once
#include "CString.h"

// The value codes "PLC.dev" stores in place of the records' values. Each
// pair maps a record value to its file value and back; a value outside a
// table is answered as noted.
namespace kr::plcdev {

// Link objects: texts to 1 / 2 / 0 and back (0 and unknown codes give "").
int LinkDevTypeToCode(const CString& text);
CString CodeToLinkDevType(int code);
int LinkCommTypeToCode(const CString& text);
CString CodeToLinkCommType(int code);
int LinkProtocolToCode(const CString& text);
CString CodeToLinkProtocol(int code);

// Serial port records. -1: the value is outside the table (the writer then
// writes no element, the reader leaves the field as it was).
int BaudCodeToRate(int code); // 0..5 -> 9600 .. 256000
int RateToBaudCode(int rate);
int DataBitCodeToFile(int code); // 0 -> 1, 1 -> 0
int FileToDataBitCode(int value);
int ParityCodeToFile(int code); // 0 -> 0, 1 -> 3, 2 -> 2
int FileToParityCode(int value);

} // namespace kr::plcdev

// Output kinds 0 / 1 / 2 are stored as 0 / 9 / 10; any other kind as 0.
// Reading gives -1 for any other stored value.
BYTE YTypeToCode(int kind);
int CodeToYType(int code);
