#pragma once
#include "Clipboard.h"

namespace krtest {

// The in-process clipboard, installed for the lifetime of the object, that
// can be made unreachable to show how callers handle a clipboard they cannot
// open.
class FakeClipboard : public kr::CMemoryClipboard {
public:
    FakeClipboard() : m_previous(kr::SetClipboard(this)) { }
    ~FakeClipboard() override { kr::SetClipboard(m_previous); }
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;

    bool Empty() override { return !unreachable && CMemoryClipboard::Empty(); }
    bool SetText(const CString& text) override { return !unreachable && CMemoryClipboard::SetText(text); }
    bool GetText(CString& text) override { return !unreachable && CMemoryClipboard::GetText(text); }
    bool SetData(const CString& format, const std::vector<BYTE>& bytes) override
    {
        return !unreachable && CMemoryClipboard::SetData(format, bytes);
    }
    bool GetData(const CString& format, std::vector<BYTE>& bytes) override
    {
        return !unreachable && CMemoryClipboard::GetData(format, bytes);
    }
    bool IsFormatAvailable(const CString& format) override
    {
        return !unreachable && CMemoryClipboard::IsFormatAvailable(format);
    }

    bool unreachable = false;

private:
    kr::IClipboard* m_previous;
};

} // namespace krtest
