#include "ProgramPassword.h"

#include "KREditor/Md5/Md5.h"

namespace kr {

CString PasswordDigestText(const CString& password)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(password.GetString()),
              static_cast<unsigned>(password.GetLength()));
    unsigned char digest[17] = {};
    MD5Final(&context, digest);
    // Read as a zero-terminated string: cut at the first zero byte.
    return CString(reinterpret_cast<const char*>(digest));
}

PasswordRefusal CheckPasswordSet(const CString& password, const CString& repeat)
{
    if (password.GetLength() < kPasswordMinLength)
        return {IDS_PWD_TOO_SHORT, IDC_PWD_SET_NEW};
    if (password != repeat)
        return {IDS_PWD_DIFFERENT, IDC_PWD_SET_NEW};
    if (PasswordDigestText(password).IsEmpty())
        return {IDS_PWD_UNUSABLE, IDC_PWD_SET_NEW};
    return {};
}

PasswordRefusal CheckPasswordChange(const CString& storedDigest, const CString& current, const CString& password,
                                    const CString& repeat)
{
    const std::pair<const CString*, int> lengths[] = {
        {&current, IDC_PWD_MODI_CURRENT}, {&password, IDC_PWD_MODI_NEW}, {&repeat, IDC_PWD_MODI_REPEAT}};
    for (const auto& [text, control] : lengths)
        if (text->GetLength() < kPasswordMinLength)
            return {IDS_PWD_TOO_SHORT, control};
    if (PasswordDigestText(current) != storedDigest)
        return {IDS_PWD_WRONG, 0};
    if (password != repeat)
        return {IDS_PWD_DIFFERENT, 0};
    if (PasswordDigestText(password).IsEmpty())
        return {IDS_PWD_UNUSABLE, IDC_PWD_MODI_NEW};
    return {};
}

} // namespace kr
