#pragma once
#include "Interface/TaskInfo.h"
#include "KREditor/KREditorExport.h"
#include "XmlWriter.h"

// One "Task" element of a task file ("Task.Info"), written by the project's
// task part and by the download package alike: the task's fields in their
// order and its "Extend" list. A task of a task file of version 2 or older
// that has no "Extend" entries gets "i" and "lcmt", in the task itself. The
// writer stands at the level of the "Task" element; true when every element
// was written.
KREDITOR_API bool WriteTaskElement(CXmlWriter& xml, TaskInfo& task, int taskFileVersion);
