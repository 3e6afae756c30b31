#pragma once
#include <vector>

#include "Interface/KeyEffects.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/KREditorExport.h"

class CTCoupler;
class CMenu;
class CCmdUI;
class CKRMXApp;

namespace kr::edit {

// What a command of the editor's dispatcher works on: the caller's document
// and view, the document's editor object and the menu the command came from.
struct CommandContext {
    UINT id = 0;
    CKRMXDoc* doc = nullptr;
    CKRMXView* view = nullptr;
    CTCoupler* coupler = nullptr;
    CMenu* menu = nullptr;
};

// Carries one command out; the answer is what the dispatcher returns for it
// (1 handled, 0 not).
using CommandAction = int (*)(CommandContext& context);

// One row of the dispatcher: the ids first..last share one action.
struct CommandRow {
    UINT first = 0;
    UINT last = 0;
    CommandAction run = nullptr;
};

// The editing, display, search, comment, help and document commands.
const std::vector<CommandRow>& EditCommandRows();
// The online, monitoring and project commands.
KREDITOR_API const std::vector<CommandRow>& OnlineCommandRows();

// The row of an id in a table of the dispatcher; null when it has none.
template <class Row> const Row* FindRow(const std::vector<Row>& rows, UINT id)
{
    for (const Row& row : rows)
        if (id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

// The command ids the function keys stand for, in the editing table and
// in the monitoring table.
std::vector<UINT> FunctionKeyCommands(bool monitoring);

// What the ladder's key-down handling does with a key in a modifier state
// (the view's KEY_ bits), while editing or while monitoring; and what a
// typed character does (Shift and Ctrl letters; other characters start
// element entry while editing, kind 0).
KREDITOR_API KeyEffect KeyDownEffect(UINT key, int state, bool monitoring);
KREDITOR_API KeyEffect CharEffect(UINT ch, int state, bool monitoring);

// Records the whole program for undo before a conversion, unless the
// program is locked against edits or the view records every program itself;
// false when the program is locked and must not be converted.
bool PrepareConversion(CTCoupler* coupler, CKRMXView* view);

// What an update rule of the dispatcher reads: the command-state object and
// the view with its document, editor object and application.
struct UpdateContext {
    CCmdUI* ui = nullptr;
    CKRMXDoc* doc = nullptr;
    CKRMXView* view = nullptr;
    CTCoupler* coupler = nullptr;
    CKRMXApp* app = nullptr;
};

// Sets the state of one command (enabled, checked or its text).
using UpdateRule = void (*)(UpdateContext& context);

// One rule of the dispatcher's updates: the ids first..last share it.
struct UpdateRow {
    UINT first = 0;
    UINT last = 0;
    UpdateRule rule = nullptr;
};

// The enabling and checking of every id the dispatcher knows, the online
// ones included.
const std::vector<UpdateRow>& CommandUpdateRows();

} // namespace kr::edit
