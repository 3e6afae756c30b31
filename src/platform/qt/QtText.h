#pragma once
#include <QString>

#include "../CString.h"

// GBK texts of the system to and from the screen's strings.
namespace kr {

inline QString ToQString(const CString& gbk) { return QString::fromStdString(gbk.ToUtf8()); }
inline CString FromQString(const QString& text) { return CString::FromUtf8(text.toStdString()); }

} // namespace kr
