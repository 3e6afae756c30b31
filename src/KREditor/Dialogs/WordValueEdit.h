#pragma once
#include <QLineEdit>

#include "KREditor/KREditorExport.h"

// A field for a device value: typed characters that cannot form a
// hexadecimal number, a signed integer or (value type 2) a signed real are
// dropped without a sound. Pasted text is left to the owner's check.
class KREDITOR_API CWordValueEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CWordValueEdit(QWidget* parent = nullptr) : QLineEdit(parent) { }

    void SetHexMode(int hex) { m_HexMode = hex; }
    int IsHexMode() const { return m_HexMode; }
    void SetValueType(int type) { m_ValueType = type; }
    int GetValueType() const { return m_ValueType; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_HexMode = 0;
    int m_ValueType = 0;
};
