#pragma once
#include "CString.h"
#include "LinkTextIds.h"
#include "MessageBox.h"

// The link's messages to the engineer, with texts from the link's table
// (LinkStrings.cpp). The boxes have no owner and the caption "QVD"; the answer is
// returned.
int ShowLinkMessage(UINT id, UINT type);
int ShowLinkMessage(UINT id, UINT type, const CString& argument);
int ShowLinkMessage(UINT id, UINT type, int argument);
// A text made elsewhere (the firmware fetch's error).
int ShowLinkText(const CString& text, UINT type);
// The text of a message of the table; empty when it has none.
CString LinkMessageText(UINT id);
