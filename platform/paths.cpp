#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>

namespace kv {

namespace {

QString g_appPathOverride;

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (tools, some tests).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// A folder entry's name as a key that matches every name equal to it
// without regard to case (the comparison the resolver has always used).
struct CaseFreeName {
    QString name;
    bool operator==(const CaseFreeName &other) const
    {
        return name.compare(other.name, Qt::CaseInsensitive) == 0;
    }
};

// Equal without regard to case gives equal hashes: each code point is simply
// case-folded, as the comparison does, before it is hashed.
size_t qHash(const CaseFreeName &key, size_t seed = 0)
{
    size_t h = seed;
    const QString &name = key.name;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        char32_t folded;
        if (c < 0x80) // most names: plain ASCII
            folded = c >= 'A' && c <= 'Z' ? char32_t(c + 32) : char32_t(c);
        else if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[++i].unicode()));
        else
            folded = QChar::toCaseFolded(char32_t(c));
        h = (h ^ folded) * 0x100000001b3ULL;
    }
    return h;
}

// A folder entry, with its kind as the directory gives it (DT_REG, DT_DIR;
// DT_UNKNOWN when not known without a stat, or for a symbolic link).
struct Entry {
    QString name;
    unsigned char type = DT_UNKNOWN;
};

// A folder's entries; where several differ only by case, the first in
// code-point order. Read straight from the directory: every entry but "."
// and "..", hidden ones included, without a stat per entry.
using FolderListing = QHash<CaseFreeName, Entry>;

FolderListing listFolder(const QString &base)
{
    FolderListing listing;
    DIR *dir = ::opendir(QFile::encodeName(base).constData());
    if (!dir)
        return listing;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        Entry &kept = listing[CaseFreeName{name}];
        if (kept.name.isEmpty() || name < kept.name)
            kept = Entry{name, entry->d_type == DT_LNK ? (unsigned char)DT_UNKNOWN : entry->d_type};
    }
    ::closedir(dir);
    return listing;
}

QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder));
}

// What a scope keeps of one folder: its listing once it was needed, and the
// answer for each name asked there.
struct KeptFolder {
    bool listed = false;
    FolderListing listing;
    QHash<QString, Entry> matches;
};

// How far a path resolved: the real path so far, and whether every
// component so far was found (after the first one that was not, the rest
// is kept as given).
struct Walk {
    QString resolved;
    bool matching = true;
    QString folderId; // folderKey(resolved), once kept
};

// The folders kept by the open scopes of one thread, and the folder paths
// they resolved (asked path to walk). A write anywhere drops the latter and
// moves the generation on.
struct ScopeListings {
    int depth = 0;
    QHash<QString, KeptFolder> byFolder;
    QHash<QString, Walk> walks;
    quint64 generation = 0;
};

thread_local ScopeListings t_listings;

// Every thread's listings while it has a scope open, so a write on any
// thread can drop them; the mutex guards them all.
QMutex g_listingsMutex;
std::vector<ScopeListings *> g_openListings;

// The entry of folder named like wanted without regard to case; the exact
// spelling wins; an empty name when none. absentAsSpelt: the caller already
// knows that no entry is spelt exactly as wanted.
Entry matchInFolder(const QString &folder, const QString &wanted, bool absentAsSpelt,
                    const QString &folderId = {})
{
    const QString base = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (t_listings.depth == 0) {
        if (!absentAsSpelt && QFileInfo::exists(base + u'/' + wanted))
            return Entry{wanted};
        return listFolder(base).value(CaseFreeName{wanted});
    }

    // Under the lock, so a write cannot drop a listing while it is being made.
    const QMutexLocker lock(&g_listingsMutex);
    KeptFolder &kept = t_listings.byFolder[folderId.isEmpty() ? folderKey(base) : folderId];
    const auto known = kept.matches.constFind(wanted);
    if (known != kept.matches.constEnd())
        return *known;
    Entry match;
    if (!absentAsSpelt && QFileInfo::exists(base + u'/' + wanted)) {
        match.name = wanted;
    } else {
        if (!kept.listed) {
            kept.listing = listFolder(base);
            kept.listed = true;
        }
        match = kept.listing.value(CaseFreeName{wanted});
    }
    kept.matches.insert(wanted, match);
    return match;
}

bool isDotPart(const QString &part)
{
    return part == QLatin1String(".") || part == QLatin1String("..");
}

// Resolves parts [from, to) onto the walk.
void walkParts(Walk &walk, const QStringList &parts, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        QString part = parts.at(i);
        if (walk.matching && !isDotPart(part)) {
            const QString match = matchInFolder(walk.resolved, part, false).name;
            if (match.isEmpty())
                walk.matching = false;
            else
                part = match;
        }
        if (i > 0)
            walk.resolved += u'/';
        walk.resolved += part;
    }
}

// The folder holding the last part, resolved; within a scope each folder
// path is resolved once.
Walk walkToFolder(bool absolute, const QStringList &parts, const QString &askedFolder)
{
    Walk walk;
    walk.resolved = absolute ? QStringLiteral("/") : QString();
    // A relative path depends on the current folder: never kept.
    if (t_listings.depth == 0 || !absolute) {
        walkParts(walk, parts, 0, parts.size() - 1);
        return walk;
    }
    quint64 generation = 0;
    {
        const QMutexLocker lock(&g_listingsMutex);
        const auto known = t_listings.walks.constFind(askedFolder);
        if (known != t_listings.walks.constEnd())
            return *known;
        generation = t_listings.generation;
    }
    walkParts(walk, parts, 0, parts.size() - 1);
    walk.folderId = folderKey(walk.resolved);
    const QMutexLocker lock(&g_listingsMutex);
    if (t_listings.generation == generation)
        t_listings.walks.insert(askedFolder, walk);
    return walk;
}

} // namespace

QString withTrailingSeparator(QString folder)
{
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString AppPath()
{
    if (!g_appPathOverride.isEmpty())
        return g_appPathOverride;
    const QString fromEnv = qEnvironmentVariable("KV_APP_PATH");
    if (!fromEnv.isEmpty())
        return withTrailingSeparator(fromEnv);
    return withTrailingSeparator(executableFolder());
}

void setAppPath(const QString &folder)
{
    g_appPathOverride = folder.isEmpty() ? QString() : withTrailingSeparator(folder);
}

QString joinPath(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    qsizetype end = a.size();
    while (end > 0 && isSeparator(a.at(end - 1)))
        --end;
    qsizetype start = 0;
    while (start < b.size() && isSeparator(b.at(start)))
        ++start;
    return a.left(end) + QDir::separator() + b.mid(start);
}

namespace {

// The resolved path, and the kind of what it names when the folder listing
// told it (a path found as spelt, or a trailing separator, leaves it unknown).
Entry resolveEntry(const QString &path)
{
    if (path.isEmpty())
        return Entry{path};
    QString normalised = path;
    normalised.replace(u'\\', u'/');
    const bool absolute = normalised.startsWith(u'/');
    const bool trailing = normalised.endsWith(u'/');
    const QStringList parts = normalised.split(u'/', Qt::SkipEmptyParts);

    QString joined = absolute ? QStringLiteral("/") : QString();
    joined += parts.join(u'/');
    if (trailing && !parts.isEmpty())
        joined += u'/';
    if (parts.isEmpty() || QFileInfo::exists(joined))
        return Entry{joined};

    // The folder first, then the name in it; the name as spelt is known to be
    // missing when its folder was found spelt as asked (joined does not exist).
    const qsizetype last = parts.size() - 1;
    const QString askedFolder = last == 0 ? (absolute ? QStringLiteral("/") : QString())
                                          : joined.left(joined.size() - parts.at(last).size() - (trailing ? 2 : 1));
    const Walk walk = walkToFolder(absolute, parts, askedFolder);
    Entry result{parts.at(last)};
    if (walk.matching && !isDotPart(result.name)) {
        const bool absentAsSpelt = !trailing && walk.resolved == askedFolder;
        const Entry match = matchInFolder(walk.resolved, result.name, absentAsSpelt, walk.folderId);
        if (!match.name.isEmpty())
            result = match;
    }
    result.name.prepend(last > 0 ? walk.resolved + u'/' : walk.resolved);
    if (trailing) {
        result.name += u'/';
        result.type = DT_UNKNOWN;
    }
    return result;
}

} // namespace

QString resolvePath(const QString &path)
{
    return resolveEntry(path).name;
}

FolderListingScope::FolderListingScope()
{
    if (t_listings.depth++ > 0)
        return;
    const QMutexLocker lock(&g_listingsMutex);
    g_openListings.push_back(&t_listings);
}

FolderListingScope::~FolderListingScope()
{
    if (--t_listings.depth > 0)
        return;
    const QMutexLocker lock(&g_listingsMutex);
    g_openListings.erase(std::find(g_openListings.begin(), g_openListings.end(), &t_listings));
    t_listings.byFolder.clear();
    t_listings.walks.clear();
}

void forgetFolderListing(const QString &path)
{
    const QMutexLocker lock(&g_listingsMutex);
    if (g_openListings.empty())
        return;
    const QString folderId = folderKey(QFileInfo(path).absolutePath());
    for (ScopeListings *listings : g_openListings) {
        listings->byFolder.remove(folderId);
        listings->walks.clear();
        ++listings->generation;
    }
}

bool theaterFileExists(const QString &path)
{
    return theaterEntryAt(path) == TheaterEntry::RegularFile;
}

bool theaterFolderExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const Entry found = resolveEntry(path);
    return found.type != DT_UNKNOWN ? found.type == DT_DIR : QFileInfo(found.name).isDir();
}

TheaterEntry theaterEntryAt(const QString &path)
{
    if (path.isEmpty())
        return TheaterEntry::Nothing;
    const Entry found = resolveEntry(path);
    if (found.type != DT_UNKNOWN)
        return found.type == DT_REG ? TheaterEntry::RegularFile : TheaterEntry::Other;
    const QFileInfo info(found.name);
    return info.isFile() ? TheaterEntry::RegularFile : info.exists() ? TheaterEntry::Other : TheaterEntry::Nothing;
}

QString theaterFileProblem(const QString &path, const QString &notFound)
{
    switch (theaterEntryAt(path)) {
    case TheaterEntry::RegularFile: return {};
    case TheaterEntry::Other: return notARegularFile(resolvePath(path));
    case TheaterEntry::Nothing: break;
    }
    return notFound;
}

QString notARegularFile(const QString &path)
{
    return QStringLiteral("\"%1\" is not a regular file").arg(QDir::toNativeSeparators(path));
}

} // namespace kv
