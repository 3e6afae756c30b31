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

// What the holders of elements and statements that lack their class
// declarations (the cut buffer, the line buffer, the monitor manager) ask of
// the editor library, which made them. The editor library installs its one
// implementation for the process while it is loaded (kr::SetLadderObjects).
class ILadderObjects {
public:
    virtual void DeleteStatement(CContactMemZone* statement) = 0;
    virtual void DeleteElement(CContact* element) = 0;
    // The view whose monitor cells the element stands for; null: none.
    virtual void SetMonitorView(CContact* element, CView* view) = 0;

protected:
    ~ILadderObjects() = default;
};

// Through the installed interface. A module loaded without the editor library
// (a test plug-in) has none, and holds no elements either.
inline void DeleteLadderStatement(CContactMemZone* statement)
{
    if (ILadderObjects* objects = kr::GetLadderObjects(); objects && statement)
        objects->DeleteStatement(statement);
}
inline void DeleteLadderElement(CContact* element)
{
    if (ILadderObjects* objects = kr::GetLadderObjects(); objects && element)
        objects->DeleteElement(element);
}
inline void SetLadderElementMonitorView(CContact* element, CView* view)
{
    if (ILadderObjects* objects = kr::GetLadderObjects(); objects && element)
        objects->SetMonitorView(element, view);
}

// The program parameters a document keeps; the first 14 bytes are the
// parameter file.
class CParameter : public CByteArray { };
