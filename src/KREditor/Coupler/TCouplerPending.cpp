// Operations of the editor object that belong to editing, drawing,
// conversion, monitoring, comments and search. Until each of those arrives
// with its own code, the operation here does nothing and answers "nothing
// done" (or the failure value its callers test for), so that no caller
// mistakes it for work that happened.
#include "KREditor/Binding/CustomDLL.h"
#include "TCoupler.h"

int CTCoupler::GetIndexFromList(CListCtrl*) { return -1; }
