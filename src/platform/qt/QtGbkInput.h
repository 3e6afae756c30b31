#pragma once
#include <QString>

#include "../PlatformExport.h"

class QWidget;

namespace kr {

// Every text the user types is stored in GBK, so a character GBK cannot
// hold would turn into '?' without a word. From InstallGbkInputGuard on,
// every edit field of the program refuses such a character as it is typed,
// pasted or composed: the field keeps its text and a message names the
// field and the character. A widget with the property "krAnyText" set to
// true is left alone.
KRPLATFORM_API void InstallGbkInputGuard();

// The name the refusal gives a field: its "krFieldName" property, its
// accessible name, the label that is its buddy, the title of its group box,
// else its window's title.
KRPLATFORM_API QString FieldNameOf(const QWidget* field);

// The characters of a text GBK cannot hold, each once, in their order.
KRPLATFORM_API QString CharactersOutsideGbk(const QString& text);

// The refusal's message: the field, and the characters by their code points
// (U+00E4), which the message, itself GBK, could not show.
inline constexpr unsigned kIdsTextOutsideGbk = 61700;

} // namespace kr
