#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "CString.h"

// A registry-shaped settings store: a root, a key path with backslashes
// ("Software\KR\KRPLC\CustomDLL\Zo") and a value name. Values are DWORDs or
// texts, and keep their kind.
namespace kr {

using SettingValue = std::variant<DWORD, CString>;

class KRPLATFORM_API ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual bool KeyExists(HKEY root, const CString& key) = 0;
    virtual bool CreateKey(HKEY root, const CString& key) = 0;
    virtual std::optional<SettingValue> Read(HKEY root, const CString& key, const CString& name) = 0;
    // Creates the key when needed.
    virtual bool Write(HKEY root, const CString& key, const CString& name, const SettingValue& value) = 0;
    virtual bool DeleteValue(HKEY root, const CString& key, const CString& name) = 0;
    // Deletes the key with every key and value under it.
    virtual bool DeleteKey(HKEY root, const CString& key) = 0;
};

// Kept in memory; the default store until the program installs its own, and
// the store of tests.
class KRPLATFORM_API CMemorySettingsStore : public ISettingsStore {
public:
    bool KeyExists(HKEY root, const CString& key) override;
    bool CreateKey(HKEY root, const CString& key) override;
    std::optional<SettingValue> Read(HKEY root, const CString& key, const CString& name) override;
    bool Write(HKEY root, const CString& key, const CString& name, const SettingValue& value) override;
    bool DeleteValue(HKEY root, const CString& key, const CString& name) override;
    bool DeleteKey(HKEY root, const CString& key) override;

    // Refuse writes from now on, to show how callers handle a failing store.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    static CString Norm(HKEY root, const CString& key);
    std::mutex m_mutex;
    std::map<CString, std::map<CString, SettingValue>> m_keys;
    bool m_readOnly = false;
};

KRPLATFORM_API ISettingsStore& GetSettingsStore();
// Installs a store (nullptr: back to the built-in memory store); returns the previous one.
KRPLATFORM_API ISettingsStore* SetSettingsStore(ISettingsStore* store);

} // namespace kr
