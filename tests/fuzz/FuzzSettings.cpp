// Fuzz target for the settings store: any bytes as the settings file, read and rewritten by the
// program's own RecentNameStore (QSettings underneath) in a private XDG_CONFIG_HOME.
// Beyond the sanitizers' checks: at most 20 names, none empty; a second read gives the same names
// and the same verdict; a file not understood is left byte for byte; one understood reads back
// the same names after the write, keeps every other value, and is understood again; nothing is
// left beside the file.
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/RecentNameStore.h"

using namespace quintor::app;

namespace {

std::string g_configHome;  // removed at exit

void RemoveConfigHome() {
    std::error_code error;
    std::filesystem::remove_all(g_configHome, error);
}

void Drop(QtMsgType, const QMessageLogContext&, const QString&) {}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every value of the file except the remembered names, read from a copy under a name QSettings
// has never seen (it answers a read of a path it has just handled from memory when the file's
// size and time look unchanged).
QMap<QString, QVariant> OtherValues(const QString& path) {
    static int copies = 0;
    const QString copy = path + QStringLiteral(".copy%1").arg(++copies);
    Check(QFile::copy(path, copy));
    QMap<QString, QVariant> values;
    {
        const QSettings settings(copy, QSettings::NativeFormat);
        for (const QString& key : settings.allKeys()) {
            values.insert(key, settings.value(key));
        }
    }
    QFile::remove(copy);
    for (int i = 1; i <= RecentNameStore::kNameCount; ++i) {
        values.remove(QStringLiteral("MRUNames/mru%1").arg(i));
    }
    return values;
}

// Reads the names from a copy of the file under a name QSettings has never seen; `understood`
// gets the store's verdict.
QStringList ReadCopy(const QString& path, const QString& application, bool& understood) {
    const QString copyName = application + QStringLiteral("-copy");
    RecentNameStore copy(QStringLiteral("Afx"), copyName);
    Check(QFile::copy(path, copy.FilePath()));
    const QStringList names = copy.Read();
    understood = copy.Understood();
    QFile::remove(copy.FilePath());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is a tmpfs: every input writes several small files.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (access("/dev/shm", W_OK) == 0) {
        base = "/dev/shm";
    }
    std::string pattern = base + "/quintor-fuzz-settings-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    g_configHome = pattern;
    std::atexit(RemoveConfigHome);
    // Before any use of QSettings, which takes the folder once; the store's private copies go
    // to TMPDIR.
    Check(setenv("XDG_CONFIG_HOME", g_configHome.c_str(), 1) == 0);
    Check(setenv("TMPDIR", g_configHome.c_str(), 1) == 0);
    qInstallMessageHandler(&Drop);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file name of its own for every input: QSettings keeps what it read of a path.
    static int inputs = 0;
    const QString application = QStringLiteral("input%1").arg(++inputs);
    RecentNameStore store(QStringLiteral("Afx"), application);
    const QString path = store.FilePath();
    const QString folder = QFileInfo(path).absolutePath();
    Check(QDir().mkpath(folder));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly));
        Check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }

    const QStringList names = store.Read();
    Check(names.size() <= RecentNameStore::kNameCount && !names.contains(QString()));
    RecentNameStore again(QStringLiteral("Afx"), application);
    Check(again.Read() == names && again.Understood() == store.Understood());

    const QByteArray before = Bytes(path);
    const QMap<QString, QVariant> others =
        store.Understood() ? OtherValues(path) : QMap<QString, QVariant>();
    store.Write(names);
    const QByteArray after = Bytes(path);
    if (!store.Understood()) {
        Check(after == before);
    } else if (after != before) {
        bool understood = false;
        Check(ReadCopy(path, application, understood) == names && understood);
        Check(OtherValues(path) == others);
    }
    Check(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot) == QStringList{application + ".conf"});
    QFile::remove(path);
    return 0;
}
