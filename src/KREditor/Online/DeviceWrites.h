#pragma once
// The rules of the writes an engineer makes to the controller's devices:
// forcing bits on or off and clearing timers, counters and words, writing a
// value, and reading or writing a string over consecutive words. The monitor
// pane and the value dialogs share them; they talk to the controller through
// the editor object's binding of the plug-in.
#include "Collections.h"
#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "OnlineTextIds.h"

class CTCoupler;
class CCustomDLL;

namespace kr::online {

// The field a refusal sends the user back to.
enum class WriteField {
    Operand,
    Count,
    Value,
};

struct WriteRefusal {
    UINT Message = 0; // 0: accepted
    WriteField Field = WriteField::Operand;
};

// A device of the parsed operand's family: its own device with a letter
// after the name (T5 and "S" give TS5, LC2 and "V" give LCV2), numbered n
// devices further on, written the way the plug-in writes the device's
// numbers. Empty when the plug-in knows no such device.
KREDITOR_API CString FamilyDevice(CCustomDLL& binding, const tagOPERAND_INFO& info, const char* letter, int n = 0);

// Forcing bits and clearing devices: count consecutive devices from the
// operand, set (on) or reset.
class KREDITOR_API CSetResetWrite {
public:
    explicit CSetResetWrite(CTCoupler* coupler);

    // The checks before anything is sent; the parsed operand is kept for
    // the write.
    WriteRefusal Check(const CString& operand, int count, bool set);
    // The writes, in order, the first failure ending them: 0, or the
    // plug-in's code of the write that failed. Writes done before it stay.
    int Write();
    // "M0-M9 SET", "T5 RESET": what the last write did.
    CString ResultText() const;
    const tagOPERAND_INFO& Parsed() const { return m_info; }

private:
    CTCoupler* m_coupler;
    CCustomDLL& m_binding;
    tagOPERAND_INFO m_info;
    int m_count = 1;
    bool m_set = false;
};

// A new value for a word device, a 32-bit pair, a digit group or the
// current value of a timer or counter. Width: 0 16-bit, 1 32-bit, 2
// floating point.
class KREDITOR_API CValueWrite {
public:
    explicit CValueWrite(CTCoupler* coupler);

    WriteRefusal Check(const CString& operand, const CString& value, int width);
    // 0, or the plug-in's code of the failed write.
    int Write();
    const CString& Device() const { return m_device; }
    const CWordArray& Words() const { return m_words; }

private:
    CTCoupler* m_coupler;
    CCustomDLL& m_binding;
    CString m_device;
    CWordArray m_words;
};

// A string held in consecutive words of the controller: multibyte (GBK,
// two bytes a word, the lower byte first) or UTF-16 (one character a word),
// with or without a terminating zero.
class KREDITOR_API CStringWrite {
public:
    static constexpr int kMaxWords = 256;
    static constexpr int kReadBlock = 123;
    static constexpr int kWriteBlock = 120;

    CStringWrite(CTCoupler* coupler, const CString& operand);

    bool Unicode = false;
    bool NoTerminator = false;
    bool OddStart = false;

    // The bytes the string takes on the controller, terminator included.
    int Length(const CString& text) const;
    // Reads from the operand's device; 0, or the message id (nothing read
    // into text then).
    UINT Read(CString& text);
    // Writes the string; 0, or the message id of the refusal or failure.
    // Blocks written before a failure stay written.
    UINT Write(const CString& text);

private:
    // The device of the word n words after the operand's.
    CString WordDevice(int n);
    bool Parse();

    CTCoupler* m_coupler;
    CCustomDLL& m_binding;
    CString m_operand;
    tagOPERAND_INFO m_info;
};

} // namespace kr::online
