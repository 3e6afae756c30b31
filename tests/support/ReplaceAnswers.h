#pragma once
// A replace run without a user: every element is changed, every refusal
// passed over.
#include "KREditor/Edit/ReplaceRun.h"

namespace krtest {

class ReplaceWithoutQuestions : public kr::replace::IReplaceConfirm {
public:
    int Confirm(CKRMXView*, int, int, bool) override { return IDYES; }
    int Refused(CKRMXView*, UINT, int, int) override { return IDOK; }
};

} // namespace krtest
