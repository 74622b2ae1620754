#include "app/RecentNameStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QVariant>

#include <filesystem>
#include <system_error>
#include <utility>

namespace quintor::app {

namespace {

QString NameKey(int i) {
    return QStringLiteral("MRUNames/mru%1").arg(i);
}

const QString kMoveSecondsKey = QStringLiteral("Settings/MoveSeconds");
const QString kSandboxKey = QStringLiteral("Settings/Sandbox");

// What the raw file says before QSettings sees it.
enum class FileKind {
    Missing,   // no file yet
    Text,      // may be understood
    Foreign,   // can be read, but QSettings would not write it back as it is
    Unusable,  // not to be read at all
};

// True if the INI text has a comment, which QSettings drops when it rewrites the file: a ';'
// outside double quotes, with a backslash escaping the next byte, as Qt's line reader sees it.
bool HasComment(const QByteArray& bytes) {
    bool quoted = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            return true;
        }
    }
    return false;
}

// True if QSettings would write the text back as it is: UTF-8 without NUL bytes or comments.
bool IsPlainText(const QByteArray& bytes) {
    if (bytes.contains('\0') || HasComment(bytes)) {
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

struct RawFile {
    FileKind kind = FileKind::Unusable;
    QByteArray bytes;
};

RawFile Inspect(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return {FileKind::Missing, {}};
    }
    // A named pipe would block the reader, a device could be endless, a huge file takes Qt
    // seconds: read regular files of a sane size only.
    if (!info.isFile() || info.size() > RecentNameStore::kMaxFileBytes) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // One byte more than the size shows a file that grows, or one whose size says nothing (as in
    // /proc): neither is read.
    RawFile raw{FileKind::Text, file.read(info.size() + 1)};
    if (file.error() != QFileDevice::NoError || raw.bytes.size() > info.size()) {
        return {};
    }
    if (!IsPlainText(raw.bytes)) {
        raw.kind = FileKind::Foreign;
    }
    return raw;
}

// Qt's own messages about the file (an unknown type in a serialised variant, a lock file dated
// in the future) are not shown while it lives: the store reports nothing.
class QtMessagesOff {
  public:
    QtMessagesOff() : m_previous(qInstallMessageHandler(&Drop)) {}
    ~QtMessagesOff() { qInstallMessageHandler(m_previous); }
    QtMessagesOff(const QtMessagesOff&) = delete;
    QtMessagesOff& operator=(const QtMessagesOff&) = delete;

  private:
    static void Drop(QtMsgType, const QMessageLogContext&, const QString&) {}

    QtMessageHandler m_previous;
};

struct Contents {
    QMap<QString, QString> values;  // every key of the file, with its value as text
    QStringList names;
    int moveSeconds = 0;
    bool understood = false;
    bool sandbox = false;
};

// What QSettings makes of `bytes`. It parses a private copy under a name of its own: QSettings
// keeps what it read of a path and answers the next reader of an unchanged-looking file from
// memory, without its format errors; and the bytes parsed are the very bytes looked at.
Contents Parse(const QByteArray& bytes) {
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        return {};
    }
    const QSettings store(copy.fileName(), QSettings::NativeFormat);
    Contents contents;
    contents.understood = true;
    // allKeys parses every section, so that a format error anywhere shows in status(). Lists,
    // byte arrays and serialised variants are not ours: they would not be written back as
    // they are.
    for (const QString& key : store.allKeys()) {
        const QVariant value = store.value(key);
        contents.understood = contents.understood && value.typeId() == QMetaType::QString;
        contents.values.insert(key, value.toString());
    }
    contents.understood = contents.understood && store.status() == QSettings::NoError;
    for (int i = 1; i <= RecentNameStore::kNameCount; ++i) {
        const QVariant value = store.value(NameKey(i));
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
            contents.names.append(value.toString());
        }
    }
    contents.moveSeconds = store.value(kMoveSecondsKey).toString().toInt();
    contents.sandbox = store.value(kSandboxKey).toString() == QStringLiteral("1");
    return contents;
}

Contents Load(const QString& path) {
    const RawFile raw = Inspect(path);
    if (raw.kind == FileKind::Missing) {
        return {{}, {}, 0, true};
    }
    if (raw.kind == FileKind::Unusable) {
        return {};
    }
    Contents contents = Parse(raw.bytes);
    contents.understood = contents.understood && raw.kind == FileKind::Text;
    return contents;
}

// Replaces the file at `path` (through a symbolic link) by one holding `values`, all or nothing:
// QSettings writes a new file beside it, which takes its place only once it reads back exactly.
// (QSaveFile, which QSettings writes through, ignores a failed final write in Qt 6.4 and would
// put a truncated file in place on a full disk.)
void ReplaceFile(const QString& path, const QMap<QString, QString>& values) {
    const QFileInfo old(path);
    const QString target = old.exists() ? old.canonicalFilePath() : old.absoluteFilePath();
    QTemporaryFile fresh(target + QStringLiteral(".XXXXXX"));
    if (!fresh.open()) {
        return;
    }
    fresh.close();
    {
        QSettings writer(fresh.fileName(), QSettings::NativeFormat);
        for (auto it = values.begin(); it != values.end(); ++it) {
            writer.setValue(it.key(), it.value());
        }
    }
    const Contents back = Load(fresh.fileName());
    if (!back.understood || back.values != values) {
        return;
    }
    if (old.exists()) {
        QFile::setPermissions(fresh.fileName(), old.permissions());
    }
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(fresh.fileName()).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
}

}  // namespace

RecentNameStore::RecentNameStore(QString organisation, QString application)
    : m_path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
             organisation + '/' + application + QStringLiteral(".conf")) {}

QString RecentNameStore::FilePath() const {
    return m_path;
}

QStringList RecentNameStore::Read() {
    const QtMessagesOff quiet;
    Contents contents = Load(m_path);
    m_understood = contents.understood;
    m_moveSeconds = contents.moveSeconds;
    m_sandbox = contents.sandbox;
    return std::move(contents.names);
}

void RecentNameStore::Write(const QStringList& names) const {
    Write(names, 0);
}

// moveSeconds 0 (the names alone) leaves the time per move as it is.
void RecentNameStore::Write(const QStringList& names, int moveSeconds,
                            std::optional<bool> sandbox) const {
    const QtMessagesOff quiet;
    if (!m_understood || !QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        return;
    }
    // The lock QSettings takes on the file, held with a time limit (QSettings alone would wait
    // for ever for a lock that can never be taken).
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        return;
    }
    Contents contents = Load(m_path);
    if (!contents.understood) {
        return;
    }
    for (int i = 1; i <= kNameCount; ++i) {
        contents.values.insert(NameKey(i), names.value(i - 1));
    }
    if (moveSeconds != 0) {
        contents.values.insert(kMoveSecondsKey, QString::number(moveSeconds));
    }
    if (sandbox) {
        contents.values.insert(kSandboxKey, *sandbox ? QStringLiteral("1") : QStringLiteral("0"));
    }
    ReplaceFile(m_path, contents.values);
}

}  // namespace quintor::app
