#pragma once
#include <QValidator>

#include "../PlatformExport.h"

namespace kr {

// Keeps an edit's text within a number of GBK bytes, the measure of every
// text limit of the system (a double-byte character counts twice), and can
// upper-case ASCII letters as they are typed. What passes the limit is cut
// from the text just inserted, whole characters only, so typing at the limit
// takes nothing and a long paste keeps its head.
class KRPLATFORM_API CGbkValidator : public QValidator {
public:
    // maxBytes 0: no limit.
    CGbkValidator(int maxBytes, bool upperCase, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    // The byte length of a screen text once in GBK.
    static int GbkBytes(const QString& text);

private:
    int m_maxBytes;
    bool m_upperCase;
};

} // namespace kr
