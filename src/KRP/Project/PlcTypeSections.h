#pragma once
#include "CString.h"
#include "Interface/PlcTypeData.h"

class CXmlReader;

// The program's folder with a trailing separator.
CString GetExePath();

// Readers of the catalogue's communication and I/O sections. Each is given
// the reader on its section element ("AnalogIO", "Serial", "Ethernet",
// "USB", "CAN", "EtherCAT") and leaves it there again, so that the caller's
// loop over the data version's children goes on. Nothing is stored for a
// model whose code is 0.
void LoadPlcTypeAnalogIOXml(CXmlReader* xml, PlcType* type, PlcTypeData* data);
void LoadPlcTypeSerialXml(CXmlReader* xml, PlcType* type, PlcTypeData* data);
void LoadPlcTypeEthernetXml(CXmlReader* xml, PlcType* type, PlcTypeData* data);
void LoadPlcTypeUsbXml(CXmlReader* xml, PlcType* type, PlcTypeData* data);
void LoadPlcTypeCanXml(CXmlReader* xml, PlcType* type, PlcTypeData* data);
void LoadPlcTypeEthercatXml(CXmlReader* xml, PlcType* type, PlcTypeData* data);
