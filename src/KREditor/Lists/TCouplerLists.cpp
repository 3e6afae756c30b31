// The editor object's helpers for the list controls of its dialogs.
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Lists/OperandUses.h"

int CTCoupler::GetIndexFromList(CListCtrl* list) { return kr::lists::FirstSelected(list); }

int CTCoupler::ListCopy(CListCtrl* list, int columns) { return kr::lists::CopyList(list, columns); }
