#pragma once
#include <memory>
#include <vector>

#include "CString.h"

class IDocumentHost;
class CKRMXMainDoc;

// The application's ladder programs: it makes program documents, finds the
// one of a file, and owns them until they close. Documents stay in the
// order they were made.
//
// A program is shown in a window once views exist; until then a document
// lives without one.
class CLadderDocTemplate {
public:
    // The title a new program starts from, numbered on.
    static constexpr const char* kNewTitle = "Prog";

    explicit CLadderDocTemplate(IDocumentHost* host);
    ~CLadderDocTemplate();
    CLadderDocTemplate(const CLadderDocTemplate&) = delete;
    CLadderDocTemplate& operator=(const CLadderDocTemplate&) = delete;

    // A new program for an empty path; otherwise the open program of that
    // path, or the program read from it. Null when it could not be made or
    // read (the user was told); the open programs then stay as they were.
    CKRMXMainDoc* OpenDocumentFile(const CString& path);
    // Deletes the document; nothing may use it afterwards.
    void RemoveDocument(CKRMXMainDoc* doc);
    // Deletes every document without a question.
    void CloseAllDocuments();

    int GetDocumentCount() const { return static_cast<int>(m_Documents.size()); }
    // Null outside 0..count-1.
    CKRMXMainDoc* GetDocument(int n) const;
    // A copy of the list, safe to walk while documents close.
    std::vector<CKRMXMainDoc*> GetDocuments() const;

private:
    CKRMXMainDoc* Add();

    IDocumentHost* m_pHost;
    std::vector<std::unique_ptr<CKRMXMainDoc>> m_Documents;
    int m_NewCount = 0;
};
