#pragma once
#include <ctime>
#include <functional>
#include <vector>

#include "CString.h"

class IConfigHost;

// What the new project dialog does: the project's name, model and folder
// are checked, the application takes them, and the project's folders,
// comment database and archive are made. An archive of the same name is
// replaced only by a whole new one.
class CNewProjectForm {
public:
    static constexpr int kMaxName = 64;
    static constexpr int kDefaultModel = 3;

    // The field a refused entry belongs to, where the focus goes.
    enum Field {
        NoField,
        NameField,
        FolderField,
        ModelField
    };

    explicit CNewProjectForm(IConfigHost* host);

    // The models the list offers, in its order.
    static std::vector<CString> ModelNames();
    // "KR_" and the local date and time.
    static CString MakeProjectId(std::time_t when);
    // Not empty, none of the characters a project name may not hold, and
    // usable as a file name.
    static bool IsValidProjectName(const CString& name);

    // The folder the dialog starts with: the application's project folder,
    // else the one the last project was made in, else "KRP" in the user's
    // documents folder.
    void OnCreate();
    // The browse button: the folder the user picks.
    void OnBrowse();
    // 0 when the name, the folder and the model can be taken, else the
    // message id; field says where. A folder that cannot be made is found
    // only when Commit makes it.
    UINT Check(Field* field = nullptr) const;
    // The create button. true when the project was made and the user has
    // edited its programs in the program list (hide is called before that
    // list opens); false after a message, with nothing changed on disk that
    // was there before.
    bool Commit(const std::function<void()>& hide = {});

    // The project file the dialog makes.
    CString ProjectFilePath() const;

    CString m_ProjName;
    CString m_Model;
    CString m_Folder;

private:
    void ProjDatatoApp();

    IConfigHost* m_pHost;
};
