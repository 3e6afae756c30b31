#pragma once

// An online dialog while it runs, held by the editor object
// (CTCoupler::SetOpenDialog): the end of monitoring closes it.
class COnlineDialog {
public:
    virtual ~COnlineDialog() = default;
    virtual void CloseDialog() = 0;
};
