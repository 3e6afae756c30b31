#pragma once
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"

class CDocument;
class CKRMXDoc;

// The files that belong to one program document (parameter file, option
// file, FUNC settings file) and the questions about what follows a conversion.
KRPLUGIN_API int LoadParameterFile(CKRMXDoc* doc, CString path);
KRPLUGIN_API int SaveParameterFile(CKRMXDoc* doc, CString path);
KRPLUGIN_API int LoadOptionFile(CKRMXDoc* doc, CString path);
KRPLUGIN_API int SaveOptionFile(CKRMXDoc* doc, CString path);
KRPLUGIN_API BOOL QuerySavingAfterConversion();
KRPLUGIN_API BOOL QueryEditAllLdrConv();
KRPLUGIN_API BOOL QueryDownloadingAfterConversion(CDocument* doc);
KRPLUGIN_API void ResetDownloadingAfterConversion(CDocument* doc);
KRPLUGIN_API void SetDownloadingAfterConversion(CDocument* doc);
// Exported under its decorated name only.
KRPLUGIN_CPP_API int ImportFuncSettings(CKRMXDoc* doc, CString path);

namespace kr::plugin {
constexpr int kParameterBytes = 14;
constexpr int kFuncLines = 16;
constexpr int kOptionVersion = 4096;

int InitFuncSettings(CKRMXDoc* doc);
int LoadFuncSettings(CKRMXDoc* doc, CString path);
int SaveFuncSettings(CKRMXDoc* doc, CString path);
} // namespace kr::plugin
