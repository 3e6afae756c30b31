#pragma once
#include "CString.h"
#include "Interface/IOBasicInfo.h"

class CXmlReader;
class CXmlWriter;

// The newer high-speed I/O layout of "PLC.dev" ("NewProperty" elements).
namespace kr::fpga {

// Index of a tag made of the prefix and a decimal index below count; -1 otherwise.
int IndexedTag(const CString& tag, const char* prefix, int count);
// Inputs and outputs are numbered in octal on the controller: index k is
// label (k / 8) * 10 + k % 8 (X0..X7, X10..X17, ...).
int PointLabel(int index);
// Index of a tag made of the prefix and a point label below count; -1 otherwise.
int PointTag(const CString& tag, const char* prefix, int count);

// Reads one "NewProperty" element of "BasicInfo" or "Counter".
void ReadNewProperty(CXmlReader& xml, IOBasicInfo& io, const CString& section);
// Reads the run of new axes that starts at the current element: it and its
// following siblings by position, at most twelve. False when the run ended
// at the last sibling (the reader is then at the parent's end).
bool ReadNewAxisRun(CXmlReader& xml, IOBasicInfo& io);
// Writes the "NewProperty" elements of a section; false when a write failed.
bool WriteNewProperty(CXmlWriter& xml, const IOBasicInfo& io, const CString& section);

} // namespace kr::fpga
