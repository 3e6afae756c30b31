#pragma once
#include <utility>

#include "Collections.h"
#include "CString.h"
#include "KREditor/KREditorExport.h"

// One line of an instruction list: the mnemonic, then its operands.
class KREDITOR_API CMnemonic {
public:
    explicit CMnemonic(const CString& text) : Text(text) { }
    explicit CMnemonic(const char* text) : Text(text) { }
    explicit CMnemonic(CString&& text) : Text(std::move(text)) { }

    CString GetString() const { return Text; }
    // 1 for every load, the compare loads included.
    int IsLoadInstruction() const;

    CString Text;
    // The line's object code, when it was encoded or read from object code.
    CByteArray ObjectCode;
};

// An instruction list; it owns its lines.
class KREDITOR_API CMnemonicArray : public CArray<CMnemonic*, CMnemonic*> {
public:
    CMnemonicArray() = default;
    ~CMnemonicArray();
    CMnemonicArray(const CMnemonicArray&) = delete;
    CMnemonicArray& operator=(const CMnemonicArray&) = delete;

    int Add(CMnemonic* line) { return CArray::Add(line); }
    int Add(const CString& text) { return CArray::Add(new CMnemonic(text)); }
    // Moves every line of the other list to the end of this one and returns
    // the index of the first moved line; the other list is left empty.
    int Append(CMnemonicArray* other);
};
