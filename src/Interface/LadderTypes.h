#pragma once
#include "Collections.h"
#include "Framework.h"

// The ladder element and statement classes belong to the editor library; the
// host objects below hold them by pointer only, so these declarations are
// all the interface needs of them.
class CContact;
class CContactMemZone;
class CLdrRoot;
class CTCoupler;
class CDaoDatabase;

using CContactMemZoneArray = CArray<CContactMemZone*, CContactMemZone*>;

// Whoever holds elements or statements without their class declarations
// frees them through the editor library, which made them.
__attribute__((visibility("default"))) void DeleteLadderStatement(CContactMemZone* statement);
__attribute__((visibility("default"))) void DeleteLadderElement(CContact* element);
// Weak: the host objects that call it are compiled into every module, also
// into one that is loaded without the editor library (a test plug-in); there
// it is null and nothing holds elements to call it for.
__attribute__((weak, visibility("default"))) void SetLadderElementMonitorView(CContact* element, CView* view);

// The program parameters a document keeps; the first 14 bytes are the
// parameter file.
class CParameter : public CByteArray { };
