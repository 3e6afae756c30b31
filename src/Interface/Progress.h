#pragma once

// Where a long transfer reports how far it has got: the program download, the
// upload and the firmware update call it with a percentage (0 to 100) in place
// of messages posted to a progress window. It is called on the transfer's own
// thread; a receiver that draws hands the value to its user-interface thread.
class CProgressSink {
public:
    virtual ~CProgressSink() = default;
    virtual void SetProgress(int percent) = 0;
};

// Reports to the receiver when there is one.
inline void ReportProgress(CProgressSink* progress, int percent)
{
    if (progress)
        progress->SetProgress(percent);
}
