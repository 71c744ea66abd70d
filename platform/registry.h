#pragma once
#include <QString>
#include <map>
#include <optional>
#include <tuple>

namespace kv {

// Hive names as callers pass them (the short forms HKLM and HKCU are
// accepted too, without regard to case).
inline constexpr char kLocalMachine[] = "HKEY_LOCAL_MACHINE";
inline constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";

// The program's own key: its values live in a store of our own.
inline constexpr char kOwnKey[] = "SOFTWARE\\Kelvane";

// Registry values by hive, key path ("SOFTWARE\Microprose\Falcon\4.0") and
// value name. Key paths and names are matched without regard to case.
class Registry {
public:
    virtual ~Registry() = default;
    // Text values as text, 32-bit numbers as decimal text; nothing when the
    // key or value is missing or of another type.
    virtual std::optional<QString> readValue(const QString &hive, const QString &keyPath,
                                             const QString &name) = 0;
    // Writes a text value; false when it could not be written.
    virtual bool writeValue(const QString &hive, const QString &keyPath, const QString &name,
                            const QString &value) = 0;
    // Windows paths read from this registry ("C:\Falcon4") as native paths
    // on this machine; nothing when the path leads nowhere here.
    virtual std::optional<QString> toNativePath(const QString &windowsPath) = 0;
};

// The real registry. The program's own key (kOwnKey and below, either hive)
// lives in "Kelvane/registry.ini" in the user's configuration folder; every
// other key is read from the Wine prefix's registry files and cannot be
// written (we never change the simulator's registry).
class SystemRegistry final : public Registry {
public:
    // Prefix and store from the environment, looked up at every call:
    // winePrefix() and ownStorePath().
    SystemRegistry() = default;
    SystemRegistry(const QString &prefix, const QString &storeFile);

    std::optional<QString> readValue(const QString &hive, const QString &keyPath,
                                     const QString &name) override;
    bool writeValue(const QString &hive, const QString &keyPath, const QString &name,
                    const QString &value) override;
    std::optional<QString> toNativePath(const QString &windowsPath) override;

    // "<GenericConfigLocation>/Kelvane/registry.ini".
    static QString ownStorePath();

private:
    QString prefix() const;
    QString storeFile() const;

    std::optional<QString> m_prefix;
    std::optional<QString> m_storeFile;
};

// Test double: values in memory; paths mapped into the Wine prefix given
// (absolute native paths pass through resolved).
class MemoryRegistry final : public Registry {
public:
    explicit MemoryRegistry(const QString &winePrefix = QString()) : m_prefix(winePrefix) {}

    std::optional<QString> readValue(const QString &hive, const QString &keyPath,
                                     const QString &name) override;
    bool writeValue(const QString &hive, const QString &keyPath, const QString &name,
                    const QString &value) override;
    std::optional<QString> toNativePath(const QString &windowsPath) override;

    // Makes every later write fail, as a store that cannot be written.
    void setWritable(bool writable) { m_writable = writable; }

private:
    using Key = std::tuple<QString, QString, QString>;
    static Key keyOf(const QString &hive, const QString &keyPath, const QString &name);

    std::map<Key, QString> m_values;
    QString m_prefix;
    bool m_writable = true;
};

// The registry in use: a SystemRegistry until something else is installed;
// setRegistry(nullptr) goes back to it. The caller keeps ownership.
Registry &registry();
void setRegistry(Registry *registry);

// The registry access the program's modules call by name.
std::optional<QString> QueryValue(const QString &hive, const QString &keyPath,
                                  const QString &name);
// Writes a text value under a key; the result only says whether it was stored.
bool SetKeyValue(const QString &hive, const QString &keyPath, const QString &name,
                 const QString &value);

} // namespace kv
