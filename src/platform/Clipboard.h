#pragma once
#include <map>
#include <optional>
#include <vector>

#include "CString.h"

// The clipboard: plain text and private byte formats, named as the system
// registered them ("KR_CUSTOM_FMT"). Writing follows the system's order:
// Empty, then one Set call per format; each Set adds its format to what the
// clipboard holds, replacing the same format. Texts are GBK. Every operation
// answers false when the clipboard cannot be reached or the format name is
// not a plain name (letters, digits, '_', '-' and '.'; at most 64).
namespace kr {

class KRPLATFORM_API IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool Empty() = 0;
    virtual bool SetText(const CString& text) = 0;
    // False when the clipboard holds no text.
    virtual bool GetText(CString& text) = 0;
    virtual bool SetData(const CString& format, const std::vector<BYTE>& bytes) = 0;
    // False when the clipboard holds no data of the format.
    virtual bool GetData(const CString& format, std::vector<BYTE>& bytes) = 0;
    virtual bool IsFormatAvailable(const CString& format) = 0;
};

KRPLATFORM_API bool IsClipboardFormatName(const CString& format);

// Kept in the process; the clipboard until the program installs its own.
class KRPLATFORM_API CMemoryClipboard : public IClipboard {
public:
    bool Empty() override;
    bool SetText(const CString& text) override;
    bool GetText(CString& text) override;
    bool SetData(const CString& format, const std::vector<BYTE>& bytes) override;
    bool GetData(const CString& format, std::vector<BYTE>& bytes) override;
    bool IsFormatAvailable(const CString& format) override;

private:
    std::optional<CString> m_text;
    std::map<CString, std::vector<BYTE>> m_data;
};

KRPLATFORM_API IClipboard& GetClipboard();
// Installs a clipboard (nullptr: back to the built-in one); returns the previous one.
KRPLATFORM_API IClipboard* SetClipboard(IClipboard* clipboard);

} // namespace kr
