#pragma once
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "CString.h"

namespace kr {

// Whether a text is one of the names of a list: an array or vector of names,
// or names in braces.
template <typename List> bool IsOneOf(const CString& text, const List& list)
{
    return std::find(std::begin(list), std::end(list), std::string_view(text.Std())) != std::end(list);
}

inline bool IsOneOf(const CString& text, std::initializer_list<const char*> names)
{
    return std::find(names.begin(), names.end(), std::string_view(text.Std())) != names.end();
}

} // namespace kr
