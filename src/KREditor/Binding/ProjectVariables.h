#pragma once
#include <map>

#include "CString.h"
#include "KREditor/KREditorExport.h"

struct tagVariInfo;

// Project variables as operands: the application's variable table, read in
// place at every look-up so that a change is seen at once.
namespace kr {

// The application's variable table (file title -> number -> variable); none
// without an application.
const std::map<CString, std::map<int, tagVariInfo>>* ProjectVariableTable();

// The first variable of that name (exact, case-sensitive): files in the
// order of their titles, variables in the order of their numbers. None when
// no application or no such variable.
const tagVariInfo* FindProjectVariable(const CString& name);

// The device a variable without an assigned device stands for, by its data
// type; empty for a data type without one.
CString VariablePlaceholder(const CString& dataType);

} // namespace kr
