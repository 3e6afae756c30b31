#pragma once
#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "PasswordTextIds.h"

// Program passwords. A password is never kept itself: programs, project
// files and the password table hold its digest text (MD5DigestText, Md5.h),
// at most 16 bytes long; an empty text means "no password".
namespace kr {

// Lengths in bytes, as every length of the system.
inline constexpr int kPasswordMinLength = 6;
inline constexpr int kPasswordMaxLength = 24;

// Edit controls of the set (1651, 1652) and change (1653 to 1655) dialogs.
enum : int {
    IDC_PWD_SET_NEW = 1651,
    IDC_PWD_SET_REPEAT = 1652,
    IDC_PWD_MODI_CURRENT = 1653,
    IDC_PWD_MODI_NEW = 1654,
    IDC_PWD_MODI_REPEAT = 1655,
};

// Why the dialog does not take the entries: the message and the edit that
// gets the focus (0: the focus stays). Message 0 means taken.
struct PasswordRefusal {
    UINT Message = 0;
    int Focus = 0;
    bool Taken() const { return Message == 0; }
};

// The checks of the set dialog in their order: length, repetition, and a
// password whose digest text would be empty (it would leave the program
// unprotected while the user believes it protected).
KREDITOR_API PasswordRefusal CheckPasswordSet(const CString& password, const CString& repeat);
// The checks of the change dialog in their order: the three lengths, the
// current password against the stored digest text, the repetition, and
// the new password's digest text.
KREDITOR_API PasswordRefusal CheckPasswordChange(const CString& storedDigest, const CString& current,
                                                 const CString& password, const CString& repeat);

} // namespace kr
