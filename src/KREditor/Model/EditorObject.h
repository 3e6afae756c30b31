#pragma once
#include "Interface/FuncInfo.h"
#include "KREditor/Model/LdrRoot.h"

class CCustomDLL;
class CTCoupler;
class CUndoBuffer;
struct tagOmComment;

// The editor object as the main program and the plug-in call it: the editor
// interface and the few members beyond it that they need. Outside the editor
// library this is all there is of the editor object; its own class stays
// inside.
class KREDITOR_API CEditorObject : public CLdrRoot {
public:
    // What a command goes on to do once the program's unconverted
    // statements are converted.
    enum class ConversionFor {
        Save,
        Monitor,
        Protect,
        Print
    };
    // QuerySaveDocument for any command that needs the program converted:
    // its question and the note after No (the same message ids) name what
    // the command does. 1 when nothing waits for a conversion or Yes
    // converted the program without an error.
    virtual int QueryConversion(CKRMXDoc* doc, ConversionFor purpose) = 0;
    // Makes the empty comment database of a project at the path; 0 when it
    // could not be made.
    virtual int CreateCommentFile(CString path) = 0;
    // The controller's status word as monitoring read it last (1 running).
    virtual WORD GetCurrentStatus() const = 0;
    // The undo record the running edit writes to; null between edits.
    virtual CUndoBuffer* GetUndoBuffer() const = 0;
    virtual void SetUndoBuffer(CUndoBuffer* undo) = 0;
    // The plug-in binding; null until the editor object is bound.
    virtual CCustomDLL* GetCustomDLL() const = 0;
    // The controller's function settings, which the plug-in's parameter
    // blocks read and write in place.
    virtual CArray<tagFuncInfo>& GetFuncInfoList() = 0;
    // Clears the controller's devices after asking: mode 0 keeps the latched
    // ranges, 1 clears them too.
    virtual void OmAllClear(int mode) = 0;
    // Ends all monitoring and clears the controller's data memory after
    // asking.
    virtual void DataAllClear() = 0;
    // Every comment of one device class (pattern "X*", "D*", ...), and the
    // whole class written in one transaction: entry n is device n's
    // comment; 1 when it was written, 0 when nothing was.
    virtual int GetAllComment(CString pattern, CArray<tagOmComment>* comments) = 0;
    virtual int SetAllComment(CString pattern, CStringArray* comments) = 0;

    // Set by the project conversion to another model; the view reports the
    // change on its conversion key and clears it.
    int m_ModelConvertRequest = 0;
    int m_OldModel = 0;
    int m_NewModel = 0;
};

// The editor object that the application and the documents hold, as its
// users call it; null for null.
KREDITOR_API CEditorObject* AsEditorObject(CTCoupler* coupler);
