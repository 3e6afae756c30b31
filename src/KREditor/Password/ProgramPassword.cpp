/*
 * Screens the entries of the password dialogs, stopping at the first failed check and returning
 * its message with the edit to focus; a default result means taken.
 */
#include "ProgramPassword.h"

#include "KREditor/Md5/Md5.h"

namespace kr {

PasswordRefusal CheckPasswordSet(const CString& password, const CString& repeat)
{
    if (password.GetLength() < kPasswordMinLength)
        return {IDS_PWD_TOO_SHORT, IDC_PWD_SET_NEW};
    if (password != repeat)
        return {IDS_PWD_DIFFERENT, IDC_PWD_SET_NEW};
    if (MD5DigestText(password).IsEmpty())
        return {IDS_PWD_UNUSABLE, IDC_PWD_SET_NEW};
    return {};
}

PasswordRefusal CheckPasswordChange(const CString& storedDigest, const CString& current, const CString& password,
                                    const CString& repeat)
{
    const std::pair<const CString*, int> lengths[] = {
        {&current, IDC_PWD_MODI_CURRENT}, {&password, IDC_PWD_MODI_NEW}, {&repeat, IDC_PWD_MODI_REPEAT}};
    // Lengths come before the digest comparison, so a current password of 5 bytes is reported as
    // too short, not as wrong. The table's order decides which of several short entries gets the
    // focus.
    for (const auto& [text, control] : lengths)
        if (text->GetLength() < kPasswordMinLength)
            return {IDS_PWD_TOO_SHORT, control};
    if (MD5DigestText(current) != storedDigest)
        return {IDS_PWD_WRONG, 0};
    if (password != repeat)
        return {IDS_PWD_DIFFERENT, 0};
    if (MD5DigestText(password).IsEmpty())
        return {IDS_PWD_UNUSABLE, IDC_PWD_MODI_NEW};
    return {};
}

} // namespace kr
